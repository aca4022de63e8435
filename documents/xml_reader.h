// Strict reading of an XML document into a record model (xml_record.h).
//
// The text must be UTF-8 (a leading U+FEFF is passed over). A declaration
// must say version "1.0" and, if it names one, the encoding UTF-8 in any
// case. Only the five predefined entities and numeric references are known:
// a reference to an entity that a document type declaration defines, or to
// an external entity, fails the reading before anything is expanded. The
// first element must be the root name; reading ends at its end tag and never
// looks at what follows.
//
// Inside the root, attributes and children whose names the record's table
// holds are read into its fields; other attributes are ignored and other
// children skipped with all their content. A record field is read into the
// record it already holds, so a repeated element merges into one record;
// a list field gets one new entry per element; string fields and the text
// field take the last value read, an empty one included.
//
// Thread-safe: each call has its own parser. Errors: kInvalidInput with a
// short text that says why.
#pragma once

#include <string_view>

#include "base/error.h"
#include "documents/xml_record.h"

namespace documents {

// Reads text into *root, whose table is spec; root must be freshly made.
[[nodiscard]] base::Result<void> readXmlRecords(std::string_view text, std::string_view rootName,
                                                const XmlRecordSpec& spec, void* root);

}  // namespace documents
