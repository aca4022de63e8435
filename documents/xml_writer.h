// Writing a record model (xml_record.h) as indented XML.
//
// No declaration; the text begins with the root's start tag. Every field is
// written, empty ones too: attributes in the start tag in table order, then
// the text field as character data, string fields as child elements, record
// fields as child elements, lists as one element per entry. Elements are
// never self-closing. Each start tag but the root's begins a new line,
// indented two spaces a level; an end tag shares its start tag's line unless
// child elements were written. No line end after the root's end tag.
// Escapes: see appendXmlEscaped (xml_text.h). Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "documents/xml_record.h"

namespace documents {

std::string writeXmlRecords(std::string_view rootName, const XmlRecordSpec& spec,
                            const void* root);

}  // namespace documents
