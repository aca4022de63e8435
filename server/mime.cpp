#include "server/mime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"

namespace server {
namespace {

// A lead byte and its continuation bytes, one or more short of a character.
bool startsCutCharacter(std::string_view rest) {
  unsigned char lead = static_cast<unsigned char>(rest[0]);
  size_t need = lead >= 0xF0 && lead <= 0xF4   ? 4
                : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xC2 && lead <= 0xDF ? 2
                                               : 0;
  if (need == 0 || rest.size() >= need) return false;
  for (size_t i = 1; i < rest.size(); ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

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

// True when the bytes are UTF-8 text without control bytes other than tab,
// CR and LF. `cut` tells that the bytes end where a window cut them, so a
// character begun in its last bytes still counts.
bool looksLikeText(std::string_view head, bool cut) {
  size_t i = 0;
  while (i < head.size()) {
    unsigned char c = static_cast<unsigned char>(head[i]);
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return false;
    size_t len = base::validUtf8SequenceLength(head.substr(i));
    if (len == 0) return cut && startsCutCharacter(head.substr(i));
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
  const std::string lower = base::toLowerAscii(extension);
  for (const auto& [ext, type] : kMimeTypes) {
    if (ext == lower) return type;
  }
  return std::nullopt;
}

std::string_view fileContentType(std::string_view name, std::string_view content) {
  if (auto type = mimeTypeFor(extensionOf(name))) return *type;
  return looksLikeText(content.substr(0, 512), content.size() > 512) ? "text/plain; charset=utf-8"
                                                                     : "application/octet-stream";
}

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// False for a coding refused with "q=0" (or "q=0.000"), true otherwise.
bool wanted(std::string_view parameters) {
  for (size_t at = 0; at < parameters.size();) {
    const size_t end = std::min(parameters.find(';', at), parameters.size());
    const std::string_view parameter = trimmed(parameters.substr(at, end - at));
    if (parameter.size() > 2 && base::equalsIgnoreCase(parameter.substr(0, 2), "q=")) {
      return parameter.substr(2).find_first_not_of("0.") != std::string_view::npos;
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
  std::optional<bool> any;
  for (size_t at = 0; at < acceptEncoding.size();) {
    const size_t end = std::min(acceptEncoding.find(',', at), acceptEncoding.size());
    const std::string_view item = acceptEncoding.substr(at, end - at);
    const size_t semicolon = std::min(item.find(';'), item.size());
    const std::string_view coding = trimmed(item.substr(0, semicolon));
    const std::string_view parameters = item.substr(semicolon);
    if (base::equalsIgnoreCase(coding, "gzip") || base::equalsIgnoreCase(coding, "x-gzip")) {
      return wanted(parameters);
    }
    if (coding == "*") any = wanted(parameters);
    at = end + 1;
  }
  return any.value_or(false);
}

}  // namespace server
