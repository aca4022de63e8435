// Serves one file from disk, for downloads of checked files and for --dev-web.
//
// Content type from the name's extension or the first bytes. Byte ranges
// (clamped to the file; a start past the end gives 416 "bytes */N"),
// Last-Modified, If-Modified-Since (304) and If-Range are handled here.
// A missing file or folder gives 404 "404 page not found\n", a file that may
// not be read 403 "403 Forbidden\n", anything else 500.
#pragma once

#include <httplib.h>

#include <string>

namespace server {

void serveFile(const httplib::Request& req, httplib::Response& res, const std::string& path);

// Applies the range rules to a reply whose body is already set. Returns false
// after writing the 416 reply when no requested range overlaps the body.
bool clampRanges(const httplib::Request& req, httplib::Response& res);

// Writes a text/plain reply with the given status and body.
void textReply(httplib::Response& res, int status, const std::string& body);

}  // namespace server
