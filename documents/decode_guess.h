// The guess for uploads that are neither UTF-8 nor Korean: uchardet's
// verdict, limited to the single-byte encodings that subtitles come in
// (windows-1252 for Western, windows-1250 for Central European and
// windows-1251 for Cyrillic languages), and the tables of those encodings.
// Pure functions; any thread (each guess has its own detector).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "documents/decode.h"

namespace documents {

// The encoding uchardet names for bytes, when it is one of the three
// (ISO-8859-1 is read as windows-1252); nothing otherwise.
std::optional<UploadEncoding> guessSingleByteEncoding(std::string_view bytes);

// The code points of the bytes 0x80-0xFF in a windows-125x encoding;
// nullptr for any other encoding.
const uint16_t* singleByteIndex(UploadEncoding encoding);

// True when every byte of bytes decodes in that encoding to a character
// other than a C1 control (U+0080-U+009F): the bytes that the encoding
// leaves undefined. REQUIRES: singleByteIndex(encoding) != nullptr.
bool decodesCleanly(std::string_view bytes, UploadEncoding encoding);

}  // namespace documents
