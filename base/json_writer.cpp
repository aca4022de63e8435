/*
 * Writes the compact JSON that the header describes. appendJsonString walks the input one byte at
 * a time, copies each valid multibyte UTF-8 sequence whole and escapes single bytes; the two map
 * writers build objects and arrays from it.
 */
#include "base/json_writer.h"

#include "base/utf8.h"

namespace base {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // Zero means no valid sequence starts here; only that one byte is replaced, so "\xC0\xAF"
      // gives two replacements.
      size_t len = validUtf8SequenceLength(s.substr(i));
      if (len == 0) {
        out += "\\ufffd";
        ++i;
        continue;
      }
      std::string_view seq = s.substr(i, len);
      // The third byte tells U+2028 and U+2029 apart.
      if (seq == "\xE2\x80\xA8" || seq == "\xE2\x80\xA9") {
        appendUnicodeEscape(out, seq[2] == '\xA8' ? 0x2028 : 0x2029);
      } else {
        out += seq;
      }
      i += len;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': case '>': case '&': appendUnicodeEscape(out, c); break;
      default:
        // 0x7f is not below 0x20, so it is written as itself.
        if (c < 0x20) {
          appendUnicodeEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

std::string writeJsonMap(const std::map<std::string, std::string>& map) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : map) {
    // A comma goes before every pair except the first.
    if (!first) out += ',';
    first = false;
    appendJsonString(out, key);
    out += ':';
    appendJsonString(out, value);
  }
  out += '}';
  return out;
}

std::string writeJsonMapList(const std::vector<std::map<std::string, std::string>>& maps) {
  std::string out = "[";
  for (size_t i = 0; i < maps.size(); ++i) {
    if (i > 0) out += ',';
    out += writeJsonMap(maps[i]);
  }
  out += ']';
  return out;
}

}  // namespace base
