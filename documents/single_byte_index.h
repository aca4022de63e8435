// The single-byte encodings that uploads may come in: the code point of each
// byte 0x80-0xFF (index = byte - 0x80); the bytes below are ASCII. Every
// byte has one. The tables are generated
// (scripts/gen_single_byte_indexes.mjs); read-only.
#pragma once

#include <cstdint>

namespace documents {

extern const uint16_t kWindows1250Index[128];
extern const uint16_t kWindows1251Index[128];
extern const uint16_t kWindows1252Index[128];

}  // namespace documents
