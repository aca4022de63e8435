// The keep form: a checked copy that is the uploaded document with only the
// changed texts replaced.
//
// Each kind has two pure functions on the uploaded bytes (decoded as
// decode.h says): its texts as the table shows them, and the copy with
// values. Value i belongs to text i; texts without a value and values equal
// to their text keep their original bytes, surplus values are ignored. A
// changed text is spliced into the original (keep_splice.h), and the copy is
// written in the upload's encoding unless a new character needs UTF-8
// (encode.h). With every value unchanged the copy is the upload byte for
// byte; with one changed, the bytes that differ lie inside that text.
//
// SRT and SMI take the texts their readers take. Premiere takes the value
// of every "str"/"Text" parameter of a generator effect on any video track of
// any sequence; Final Cut the text of every title that holds one, anywhere
// (several text-style runs are one text; a bare text counts too). Line
// breaks: SRT real ones with the document's line end, SMI the document's own
// line-break tag, Premiere "&#13;", Final Cut a real one.
// Errors: the reader's, "empty file" for fewer than 2 bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/encode.h"

namespace documents {

using KeepValues = std::vector<std::string>;

[[nodiscard]] base::Result<std::vector<std::string>> keepSrtTexts(std::string_view upload);
// The same as one list, without copying a UTF-8 upload.
[[nodiscard]] base::Result<base::TextList> keepSrtTextList(std::string_view upload);
[[nodiscard]] base::Result<KeptCopy> keepSrt(std::string_view upload, const KeepValues& values);

[[nodiscard]] base::Result<std::vector<std::string>> keepSmiTexts(std::string_view upload);
[[nodiscard]] base::Result<KeptCopy> keepSmi(std::string_view upload, const KeepValues& values);

[[nodiscard]] base::Result<std::vector<std::string>> keepPremiereTexts(std::string_view upload);
[[nodiscard]] base::Result<KeptCopy> keepPremiere(std::string_view upload, const KeepValues& values);

[[nodiscard]] base::Result<std::vector<std::string>> keepFinalcutTexts(std::string_view upload);
[[nodiscard]] base::Result<KeptCopy> keepFinalcut(std::string_view upload, const KeepValues& values);

// The upload decoded; "empty file" for fewer than 2 bytes.
[[nodiscard]] base::Result<DecodedUpload> decodeForKeep(std::string_view upload);

// The line end a document uses: that of its first line ("\r\n" when none).
std::string_view documentLineEnd(std::string_view text);

}  // namespace documents
