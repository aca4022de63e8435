// Form parsing for every request: the URL query, and for POST, PUT and PATCH
// a URL-encoded or multipart body, read as a stream with our own caps.
//
// - A body over kMaxBody bytes sets tooLarge; its fields are dropped.
// - A URL-encoded body over kMaxFields bytes yields no fields.
// - An application/json body up to kMaxFields bytes is kept whole in `json`,
//   with spare capacity after it for the JSON reader (documents/save_json.h);
//   a larger one leaves `json` empty.
// - Multipart text fields together may take kMaxFields + 4096 bytes; fields
//   past that are dropped, and the form holds what was read before.
// - File parts are discarded unless a spool folder is given: then the first
//   part named "uploadFile" is written to a temporary file there, which the
//   caller owns (renames or removes).
#pragma once

#include <httplib.h>

#include <map>
#include <optional>
#include <string>

#include "base/error.h"

namespace server {

inline constexpr size_t kMaxBody = size_t{256} << 20;
inline constexpr size_t kMaxFields = size_t{10} << 20;

struct UploadedFile {
  std::string filename;   // as the client sent it, not yet reduced
  std::string tempPath;   // empty when the part could not be stored
  bool complete = false;  // the whole part reached the temporary file
  std::optional<base::Error> storeError;  // why the part could not be written (a full disk)
};

struct Form {
  std::multimap<std::string, std::string> query;
  std::multimap<std::string, std::string> body;
  std::optional<UploadedFile> file;
  bool tooLarge = false;
  bool jsonBody = false;  // the body came as application/json
  std::string json;

  // First value from the query, else from the body; empty when absent.
  const std::string& value(const std::string& name) const;
  // First value from the body only.
  const std::string& bodyValue(const std::string& name) const;
};

// Reads the body through `reader` (null for methods without one).
Form parseForm(const httplib::Request& req, const httplib::ContentReader* reader,
               const std::string& spoolDir = {});

}  // namespace server
