// Markup found without regard to ASCII letter case, as SMI documents need:
// caption tools write "<SYNC", "<Sync" and "<sync" in one file.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace documents {

// Position of the first needle at or after from, any ASCII case; npos when
// there is none. REQUIRES: needle is not empty.
size_t findNoCase(std::string_view text, std::string_view needle, size_t from = 0);

// A line-break tag at pos: "<br", any case, then white space, an optional
// "/" and ">" ("<BR>", "<Br/>", "<br />"). Its length, or 0 when none starts there.
size_t brTagLength(std::string_view text, size_t pos);

// Position of the first line-break tag at or after from, its length in
// *length; npos when there is none.
size_t findBrTag(std::string_view text, size_t from, size_t* length);

// text with every line-break tag replaced by the line-break mark.
std::string brTagsToMark(std::string_view text);

}  // namespace documents
