// Content types of served files: the fixed table by extension, and a sniff of
// the first bytes for names the table does not know; and whether a client
// takes a gzip-packed reply.
#pragma once

#include <optional>
#include <string_view>

namespace server {

// The extension of a key or name: from its last '.' to the end, dot included;
// empty when a '/' or the start comes first.
std::string_view extensionOf(std::string_view name);

// Type for a lower-cased extension such as ".css", or nullopt.
std::optional<std::string_view> mimeTypeFor(std::string_view extension);

// By extension, else "text/plain; charset=utf-8" when the first 512 bytes are
// text, else "application/octet-stream".
std::string_view fileContentType(std::string_view name, std::string_view content);

// Whether an Accept-Encoding header's value takes gzip: "gzip" or "x-gzip"
// (any case), or else "*", listed without "q=0". An empty value takes none.
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace server
