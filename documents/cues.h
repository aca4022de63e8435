// Which subtitle each eligible text is: its number and, where the document
// has one, its start time, for the labels of the review table. One cue per
// eligible text, in the same order as the kind's eligible texts (so cue i
// belongs to result pair i).
//
// - SRT: the index line (the entry's number when it has none), and the time line's start ("00:01:02,500").
// - SMI: the block's number among the eligible ones, and its Start (in
//   milliseconds) as h:mm:ss.mmm ("0:01:02.500").
// - Premiere: the text's number, and the generator's start frame as a
//   timecode HH:MM:SS:FF at its timebase.
// - Final Cut: the text's number, and the asset clip's offset as a timecode
//   HH:MM:SS:FF at the frame rate of the resources' format.
// A start that is missing or does not read is left empty. Errors: those of
// reading the document. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace documents {

struct Cue {
  std::string no;
  std::string start;
};

[[nodiscard]] base::Result<std::vector<Cue>> srtCues(std::string_view utf8Text);
[[nodiscard]] base::Result<std::vector<Cue>> smiCues(std::string_view utf8Text);
[[nodiscard]] base::Result<std::vector<Cue>> premiereCues(std::string_view utf8Text);
[[nodiscard]] base::Result<std::vector<Cue>> finalcutCues(std::string_view utf8Text);

// A cue's parts as the table form reads them: an SMI sync tag's Start
// ("0:01:02.500"; empty when it has none or it does not read), and a field
// without the blanks around it.
std::string smiSyncStart(std::string_view syncTag);
std::string_view trimmedCue(std::string_view field);

// Frames as HH:MM:SS:FF at the given whole frame rate.
std::string frameTimecode(int64_t frames, int64_t fps);
// Milliseconds as h:mm:ss.mmm, the hours as many digits as they take.
std::string millisecondClock(int64_t ms);

}  // namespace documents
