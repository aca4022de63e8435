// The EUC-KR index: the code point of every two-byte pointer of code page 949,
// its Unified Hangul Code extension included. Pointer = (lead - 0x81) * 190 +
// (trail - 0x41) for lead 0x81-0xFE and trail 0x41-0xFE; 0 means no mapping.
// The table is generated (scripts/gen_euc_kr_index.mjs); read-only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace documents {

inline constexpr size_t kEucKrIndexSize = 126 * 190;
extern const uint16_t kEucKrIndex[kEucKrIndexSize];

}  // namespace documents
