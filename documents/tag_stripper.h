// The tag stripper: the text of an HTML snippet without its markup.
//
// Tags ("<" or "</" followed by an ASCII letter, to the first ">" outside a
// quoted attribute value) and comments ("<!--" to "-->") are removed; the
// content of script and style elements goes with them, up to "</script" or
// "</style" (any letter case). Everything else stays as written: a "<" that
// starts neither a tag nor a comment ("<3", "< b", "<안"), character references
// ("&nbsp;" is not decoded), and the content of title and textarea elements.
// Malformed markup ends the output: an attribute name that is empty or holds
// a quote or "<" drops everything from its tag on, and a tag, comment or
// quoted value that the snippet ends inside is dropped.
// Pure function; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace documents {

std::string stripTags(std::string_view html);

// The ranges [from, to) of html that stripTags keeps, in order.
std::vector<std::pair<size_t, size_t>> textRanges(std::string_view html);

}  // namespace documents
