#include "documents/kind_detect.h"

#include <cstddef>
#include <string>

namespace documents {
namespace {

constexpr size_t kSniffBytes = 64 * 1024;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

// Passes over a run of digits; false when there is none.
bool readNumber(std::string_view line, size_t& i) {
  const size_t start = i;
  while (i < line.size() && isDigit(line[i])) ++i;
  return i > start;
}

bool isTimeLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  for (char sep : {':', ':'}) {
    if (!readNumber(line, i) || i >= line.size() || line[i] != sep) return false;
    ++i;
  }
  if (!readNumber(line, i) || i >= line.size() || (line[i] != ',' && line[i] != '.')) return false;
  ++i;
  if (!readNumber(line, i)) return false;
  while (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i).starts_with("-->");
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
  while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
  return line;
}

bool looksLikeSrt(std::string_view text) {
  std::string_view lines[2];
  int found = 0;
  while (found < 2 && !text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = trimmed(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (found == 0 && line.empty()) continue;
    lines[found++] = line;
  }
  if (found < 2 || lines[0].empty()) return false;
  for (char c : lines[0]) {
    if (!isDigit(c)) return false;
  }
  return isTimeLine(lines[1]);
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
