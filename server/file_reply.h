// Serves one file from disk, for downloads of checked files and for --dev-web.
//
// Content type from the name's extension or the first bytes. Byte ranges
// (clamped to the file; a start past the end gives 416 "bytes */N"),
// Last-Modified, If-Modified-Since (304) and If-Range are handled here.
// Only regular files are served: a missing file, a folder or anything else
// gives 404 "404 page not found\n", and so does a link unless links are
// followed; a file that may not be read gives 403 "403 Forbidden\n", a
// failed read 500.
#pragma once

#include <httplib.h>

#include <string>

#include "base/file_io.h"

namespace server {

void serveFile(const httplib::Request& req, httplib::Response& res, const std::string& path,
               base::Links links);

// Applies the range rules to a reply whose body is already set. Returns false
// after writing the 416 reply when no requested range overlaps the body.
bool clampRanges(const httplib::Request& req, httplib::Response& res);

// Writes a text/plain reply with the given status and body.
void textReply(httplib::Response& res, int status, const std::string& body);

}  // namespace server
