// Writing a kept copy back in the encoding its upload came in.
//
// The edits of the keep form are made on the decoded text. writeKeptCopy
// applies them to the uploaded bytes themselves, each new text encoded as
// the upload was (UTF-8 with or without its mark, UTF-16 in its byte order,
// EUC-KR as code page 949 that the decoder reads), so every byte outside the
// edits stays. Only when a new text holds a character that encoding cannot
// hold is the copy the decoded text with the edits, as UTF-8 with its mark,
// and encodingChanged tells so; the same happens when bytes that do not
// decode (U+FFFD) would join the new bytes into another character. An
// upload that held bytes no decoding reads (decode.h: `undecoded`) is never
// written anew: a copy that would need it is refused, so no byte that was
// not read is replaced. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "documents/decode.h"
#include "documents/keep_splice.h"

namespace documents {

struct KeptCopy {
  std::string bytes;
  bool encodingChanged = false;
};

// utf8 in the given encoding (no mark added); nothing when a character has
// no place in it.
std::optional<std::string> encodeText(std::string_view utf8, UploadEncoding encoding);

// REQUIRES: decoded is decodeUpload(upload); edits are offsets of its text,
// in order, not overlapping, each on character boundaries.
// Error: ReadingError::kUndecodedBytes (reading_error.h).
[[nodiscard]] base::Result<KeptCopy> writeKeptCopy(std::string_view upload, const DecodedUpload& decoded,
                                                   const std::vector<RawEdit>& edits);

}  // namespace documents
