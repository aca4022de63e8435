// The progress line that "kavel check" keeps on a terminal while a file is
// checked: "episode01.srt [#######.........] 7/20 chunks, 0:07 left".
// Pure, thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "speller/job_registry.h"

namespace app {

// The line without its carriage return; width is the bar's, in characters.
std::string progressLine(std::string_view name, const speller::Progress& progress, int width = 24);

// What redraws the line in place: a carriage return, the line, and the
// terminal's "erase to the end of the line".
std::string redrawn(std::string_view line);

}  // namespace app
