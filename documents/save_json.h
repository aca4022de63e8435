// The list of edited values that a save brings: a JSON array with one record
// per eligible text, each {"idx":<integer>,"value":<string>}. Only the values
// are used; record i belongs to eligible text i.
//
// Keys match without regard to ASCII letter case, unknown keys are ignored, a
// missing or null key leaves its field empty, and a later duplicate key wins.
// Bytes that are not valid UTF-8 become U+FFFD before parsing.
// Pure function; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace documents {

// The values in list order. kInvalidInput when the text is not such a list
// (not JSON, not an array, a record that is not an object, an "idx" that is
// not an integer, a "value" that is not a string).
[[nodiscard]] base::Result<std::vector<std::string>> parseSaveJson(std::string_view saveJson);

}  // namespace documents
