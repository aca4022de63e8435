// Small text helpers of the XML kinds: Unicode white-space trimming and the
// escaping of the XML writer.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace documents {

// s without white space at either end. White space is every character with
// Unicode's White_Space property (U+0009-U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). Bytes that
// are not valid UTF-8 are never white space.
std::string_view trimUnicodeSpace(std::string_view s);

// Appends s escaped for character data and attribute values alike: & < > as
// entities, '"' as &#34;, '\'' as &#39;, tab, LF and CR as &#x9; &#xA; &#xD;,
// characters outside the XML range and bytes outside valid UTF-8 as U+FFFD.
void appendXmlEscaped(std::string& out, std::string_view s);

}  // namespace documents
