#include "server/mime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "base/utf8.h"

namespace server {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kMimeTypes = {{
    {".css", "text/css; charset=utf-8"},
    {".gif", "image/gif"},
    {".htm", "text/html; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".wasm", "application/wasm"},
    {".webp", "image/webp"},
    {".xml", "text/xml; charset=utf-8"},
}};

bool looksLikeText(std::string_view head) {
  for (unsigned char c : head) {
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
    if (c == 0x7F) return false;
  }
  // A multi-byte character cut off by the 512-byte window still counts.
  size_t i = 0;
  while (i < head.size()) {
    size_t len = base::validUtf8SequenceLength(head.substr(i));
    if (len == 0) return head.size() - i < 4 && static_cast<unsigned char>(head[i]) >= 0xC2;
    i += len;
  }
  return true;
}

}  // namespace

std::string_view extensionOf(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;) {
    if (name[i] == '.') return name.substr(i);
    if (name[i] == '/') break;
  }
  return {};
}

std::optional<std::string_view> mimeTypeFor(std::string_view extension) {
  std::string lower(extension);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [ext, type] : kMimeTypes) {
    if (ext == lower) return type;
  }
  return std::nullopt;
}

std::string_view fileContentType(std::string_view name, std::string_view content) {
  if (auto type = mimeTypeFor(extensionOf(name))) return *type;
  return looksLikeText(content.substr(0, 512)) ? "text/plain; charset=utf-8"
                                               : "application/octet-stream";
}

}  // namespace server
