#include "documents/kind_detect.h"

#include <cstddef>
#include <string>

#include "documents/srt_lines.h"

namespace documents {
namespace {

constexpr size_t kSniffBytes = 64 * 1024;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != b[i]) return false;
  }
  return true;
}

bool containsFolded(std::string_view text, std::string_view needle) {
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (equalsFolded(text.substr(i, needle.size()), needle)) return true;
  }
  return false;
}

// The first kSniffBytes as ASCII: UTF-16 keeps one byte of each unit.
std::string sniffedPrefix(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const bool le = bytes.starts_with("\xFF\xFE");
  const bool be = bytes.starts_with("\xFE\xFF");
  if (!le && !be) return std::string(bytes.substr(0, kSniffBytes));
  std::string out;
  for (size_t i = 2; i + 1 < bytes.size() && out.size() < kSniffBytes; i += 2) {
    const char hi = be ? bytes[i] : bytes[i + 1];
    const char lo = be ? bytes[i + 1] : bytes[i];
    out += hi == 0 ? lo : '\x80';
  }
  return out;
}

// The name of the first element, passing over the declaration, processing
// instructions, comments and the document type; empty when the text does not
// start as XML.
std::string_view rootElement(std::string_view text) {
  size_t i = 0;
  for (;;) {
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '<') return {};
    std::string_view rest = text.substr(i);
    size_t end = std::string_view::npos;
    if (rest.starts_with("<?")) {
      end = rest.find("?>");
      if (end != std::string_view::npos) end += 2;
    } else if (rest.starts_with("<!--")) {
      end = rest.find("-->");
      if (end != std::string_view::npos) end += 3;
    } else if (rest.starts_with("<!")) {
      end = rest.find('>');
      if (end != std::string_view::npos) end += 1;
    } else {
      size_t n = 1;
      while (n < rest.size() && !isSpace(rest[n]) && rest[n] != '>' && rest[n] != '/') ++n;
      return rest.substr(1, n - 1);
    }
    if (end == std::string_view::npos) return {};
    i += end;
  }
}

// The next line of text, which loses it and its line end (LF, CR LF or CR).
std::string_view nextLine(std::string_view& text) {
  const size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) {
    text = {};
  } else {
    text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
  }
  return line;
}

bool isBlankLine(std::string_view line) {
  for (char c : line) {
    if (!isSpace(c)) return false;
  }
  return true;
}

// The first line that is not blank is a time line, or an index line with a
// time line after it.
bool looksLikeSrt(std::string_view text) {
  std::string_view first;
  do {
    if (text.empty()) return false;
    first = nextLine(text);
  } while (isBlankLine(first));
  if (isSrtTimeLine(first)) return true;
  return isSrtIndexLine(first) && isSrtTimeLine(nextLine(text));
}

}  // namespace

std::string_view detectKind(std::string_view bytes) {
  const std::string text = sniffedPrefix(bytes);
  const std::string_view root = rootElement(text);
  if (root == "xmeml") return "app";
  if (root == "fcpxml") return "fcp";
  if (containsFolded(text, "<sami") || containsFolded(text, "<sync")) return "smi";
  if (looksLikeSrt(text)) return "srt";
  return {};
}

}  // namespace documents
