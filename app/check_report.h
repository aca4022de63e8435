// What "kavel check" says about one file: the lines the checker changed,
// marked or could not check, and the report's two forms (text for people,
// one JSON object per line for scripts). Pure functions, thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "documents/cues.h"
#include "speller/spell_reply.h"

namespace app {

struct LineReport {
  size_t line = 0;   // 1-based, among the document's checked texts
  std::string number;  // the subtitle's own number and start, where the kind has them
  std::string start;
  std::string original;
  // The text the edit field starts with: an offline pair's fill, else the
  // correction as the page shows it.
  std::string correction;
  // An offline pair's correction as shown, when it differs from its fill:
  // suggestions the user takes one by one, never applied.
  std::string suggestion;
  std::vector<std::string> kinds;  // "spelling", "standard word", "spacing", "statistical"
  bool checked = true;
};

struct FileReport {
  std::string file;  // as the caller named it
  std::string type;
  std::string checker;  // "naver" or "offline"; empty when nothing was checked
  size_t lines = 0;
  size_t unchecked = 0;
  std::vector<LineReport> changes;
  std::string output;  // the checked copy written, if any
  std::string error;   // why the file could not be read or checked
};

// The text of a correction as the page shows it: tags dropped, character
// references decoded (&nbsp; as U+00A0, as a browser does).
std::string shownText(std::string_view html);

// The kinds of the marks in html, in the order of first appearance.
std::vector<std::string> markKinds(std::string_view html);

// The lines that need a look: a mark, a correction unlike its text, or no
// check. texts and pairs match one to one; cues label them when there is one
// per text.
std::vector<LineReport> linesToReview(const std::vector<std::string>& texts,
                                      const std::vector<speller::spellResult>& pairs,
                                      const std::vector<documents::Cue>& cues);

// The values a checked copy takes: every correction (an offline pair's fill).
std::vector<std::string> correctedValues(const std::vector<speller::spellResult>& pairs);

// 3 for an error or an unchecked line, else 1 for a suggestion, else 0.
int fileStatus(const FileReport& report);

std::string textReport(const FileReport& report);
// One line: {"file":..,"type":..,"checker":..,"lines":..,"unchecked":..,
// "changes":[{"line":..,"number":..,"start":..,"original":..,"correction":..,
// ["suggestion":..,]"kinds":[..],"checked":..}],"output":..|null,"error":..|null}
std::string jsonReport(const FileReport& report);

}  // namespace app
