#include "documents/srt_lines.h"

#include <algorithm>

namespace documents {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Passes over a run of min to max digits.
bool readDigits(std::string_view line, size_t& i, size_t min, size_t max) {
  size_t n = 0;
  while (i < line.size() && isDigit(line[i]) && n < max) ++i, ++n;
  return n >= min && !(i < line.size() && isDigit(line[i]));
}

bool readChar(std::string_view line, size_t& i, std::string_view oneOf) {
  if (i >= line.size() || oneOf.find(line[i]) == std::string_view::npos) return false;
  ++i;
  return true;
}

bool readTime(std::string_view line, size_t& i) {
  return readDigits(line, i, 1, 3) && readChar(line, i, ":") && readDigits(line, i, 1, 2) &&
         readChar(line, i, ":") && readDigits(line, i, 1, 2) && readChar(line, i, ",.") &&
         readDigits(line, i, 1, 3);
}

void skipBlanks(std::string_view line, size_t& i) {
  while (i < line.size() && isBlank(line[i])) ++i;
}

}  // namespace

bool isSrtTimeLine(std::string_view line) {
  size_t i = 0;
  if (!readTime(line, i)) return false;
  skipBlanks(line, i);
  if (!line.substr(i).starts_with("-->")) return false;
  i += 3;
  skipBlanks(line, i);
  if (!readTime(line, i)) return false;
  return i == line.size() || isBlank(line[i]);
}

bool isSrtIndexLine(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && isDigit(line[i])) ++i;
  if (i == 0) return false;
  skipBlanks(line, i);
  return i == line.size();
}

bool hasCrLineEnds(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos;
}

ScannedLines scanSrtLines(std::string_view text) {
  ScannedLines scanned;
  if (!hasCrLineEnds(text)) {
    scanned = scanLines(text);
  } else {
    scanned.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\r')) + 1);
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t cr = text.find('\r', pos);
      const size_t end = cr == std::string_view::npos ? text.size() : cr;
      const size_t withEnd = end - pos + (cr == std::string_view::npos ? 0 : 1);
      if (withEnd > kMaxLineWithEnd || (cr == std::string_view::npos && withEnd == kMaxLineWithEnd)) {
        scanned.complete = false;
        break;
      }
      scanned.lines.push_back(text.substr(pos, end - pos));
      pos = end + 1;
    }
    return scanned;
  }
  // One CR at the very end of the text goes like one before a LF.
  std::vector<std::string_view>& lines = scanned.lines;
  if (scanned.complete && !lines.empty() && !text.ends_with('\n') && lines.back().ends_with('\r'))
    lines.back().remove_suffix(1);
  return scanned;
}

}  // namespace documents
