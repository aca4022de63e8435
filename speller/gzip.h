// gzip (RFC 1952) unpacking for the service's replies. Pure function,
// thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace speller {

// Unpacks every member of a gzip stream in turn. Empty data, data that does
// not start with a gzip header, a truncated member, a bad checksum and
// trailing bytes that are not another member are errors.
[[nodiscard]] base::Result<std::string> decodeGzip(std::string_view data);

}  // namespace speller
