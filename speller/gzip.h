// gzip (RFC 1952) unpacking for the service's replies. Pure function,
// thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace speller {

// Replies are a few kilobytes; a body that unpacks to more than this is
// refused rather than allowed to fill the memory.
inline constexpr size_t kMaxUnpackedSize = 64 * 1024 * 1024;

// Unpacks every member of a gzip stream in turn. Empty data, data that does
// not start with a gzip header, a truncated member, a bad checksum, trailing
// bytes that are not another member, and more than kMaxUnpackedSize bytes
// unpacked are errors.
[[nodiscard]] base::Result<std::string> decodeGzip(std::string_view data);

}  // namespace speller
