#include "app/check_report.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "documents/tag_stripper.h"

namespace app {
namespace {

struct MarkKind {
  std::string_view className;
  std::string_view name;
};
constexpr MarkKind kMarkKinds[] = {{"red_text", "spelling"},
                                   {"violet_text", "standard word"},
                                   {"green_text", "spacing"},
                                   {"blue_text", "statistical"}};

// The character of a reference's name ("amp", "#39", "#xAC00"), or 0.
char32_t referenced(std::string_view name) {
  if (name == "amp") return U'&';
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name == "nbsp") return U'\u00a0';
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return U'\ufffd';
  return static_cast<char32_t>(value);
}

std::string decodeReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) break;
    out.append(text, i, amp - i);
    const size_t semi = text.find(';', amp);
    const char32_t c = semi == std::string_view::npos || semi - amp > 10
                           ? 0
                           : referenced(text.substr(amp + 1, semi - amp - 1));
    if (c == 0) {
      out.push_back('&');
      i = amp + 1;
    } else {
      base::appendUtf8(out, c);
      i = semi + 1;
    }
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

std::string counted(size_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

}  // namespace

std::string shownText(std::string_view html) { return decodeReferences(documents::stripTags(html)); }

std::vector<std::string> markKinds(std::string_view html) {
  std::vector<std::pair<size_t, std::string>> found;
  for (const auto& kind : kMarkKinds) {
    const size_t at = html.find(kind.className);
    if (at != std::string_view::npos) found.emplace_back(at, std::string(kind.name));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> kinds;
  for (auto& [at, name] : found) kinds.push_back(std::move(name));
  return kinds;
}

std::vector<LineReport> linesToReview(const std::vector<std::string>& texts,
                                      const std::vector<speller::spellResult>& pairs,
                                      const std::vector<documents::Cue>& cues) {
  std::vector<LineReport> lines;
  const bool labelled = cues.size() == pairs.size();
  for (size_t i = 0; i < pairs.size() && i < texts.size(); ++i) {
    LineReport line;
    line.line = i + 1;
    line.original = texts[i];
    line.correction = shownText(pairs[i].fill ? *pairs[i].fill : pairs[i].HTML);
    if (pairs[i].fill && shownText(pairs[i].HTML) != line.correction) line.suggestion = shownText(pairs[i].HTML);
    line.kinds = markKinds(pairs[i].HTML);
    line.checked = !pairs[i].unchecked;
    if (line.checked && line.kinds.empty() && line.correction == line.original) continue;
    if (labelled) {
      line.number = cues[i].no;
      line.start = cues[i].start;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> correctedValues(const std::vector<speller::spellResult>& pairs) {
  std::vector<std::string> values;
  values.reserve(pairs.size());
  for (const auto& pair : pairs) values.push_back(shownText(pair.fill ? *pair.fill : pair.HTML));
  return values;
}

int fileStatus(const FileReport& report) {
  if (!report.error.empty() || report.unchecked > 0) return 3;
  return report.changes.empty() ? 0 : 1;
}

std::string textReport(const FileReport& report) {
  std::string out;
  for (const auto& line : report.changes) {
    out += report.file + ":" + (line.number.empty() ? std::to_string(line.line) : line.number);
    if (!line.start.empty()) out += " " + line.start;
    out += " [";
    if (!line.checked) {
      out += "not checked";
    } else if (line.kinds.empty()) {
      out += "changed";
    } else {
      for (size_t k = 0; k < line.kinds.size(); ++k) out += (k ? ", " : "") + line.kinds[k];
    }
    out += "]\n  - " + line.original + "\n";
    if (line.checked) out += "  + " + line.correction + "\n";
    if (!line.suggestion.empty()) out += "  ? " + line.suggestion + "\n";
  }
  if (!report.error.empty()) {
    out += report.file + ": " + report.error + "\n";
    return out;
  }
  out += report.file + ": " + counted(report.lines, "line") + " checked";
  if (!report.checker.empty()) out += " by " + report.checker;
  out += ", " + std::to_string(report.changes.size() - report.unchecked) + " with suggestions";
  if (report.unchecked > 0) out += ", " + std::to_string(report.unchecked) + " not checked";
  if (!report.output.empty()) out += "; checked copy: " + report.output;
  out += "\n";
  return out;
}

std::string jsonReport(const FileReport& report) {
  nlohmann::ordered_json changes = nlohmann::ordered_json::array();
  for (const auto& line : report.changes) {
    nlohmann::ordered_json change = {{"line", line.line},
                                     {"number", line.number},
                                     {"start", line.start},
                                     {"original", line.original},
                                     {"correction", line.correction}};
    if (!line.suggestion.empty()) change["suggestion"] = line.suggestion;
    change["kinds"] = line.kinds;
    change["checked"] = line.checked;
    changes.push_back(std::move(change));
  }
  nlohmann::ordered_json object = {{"file", report.file},
                                   {"type", report.type},
                                   {"checker", report.checker},
                                   {"lines", report.lines},
                                   {"unchecked", report.unchecked},
                                   {"changes", std::move(changes)}};
  object["output"] = report.output.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(report.output);
  object["error"] = report.error.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(report.error);
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace app
