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
// Each kind has one reading (readKeep...): in one pass over the decoded
// upload it finds the texts, the bytes each is made of, and which subtitle
// each is (its Cue: number from 1 and start). The texts, the copy and the
// labels all come from it; the table form's readers are never asked.
//
// SRT and SMI take every entry and every block (SMI without "&nbsp"), their
// starts as the table form gives them. Premiere takes every parameter named
// "Text" (whatever its parameterid) of the effect of a generatoritem whose
// effect is of effecttype "generator" and effectcategory "Text", anywhere in
// the document; its start is the generatoritem's start frame at its rate.
// Essential Graphics (effect "GraphicAndType") has no such parameter and
// stays out. Final Cut takes the text of every title and every caption that
// holds one, anywhere (spine, connected, storylines, sync clips, auditions,
// multicam angles, compound-clip media, disabled ones too; several
// text-style runs are one text; a bare text counts too); a caption's `name`
// that equals its text is changed with it. Line breaks: SRT real ones with
// the document's line end, SMI the document's own line-break tag, Premiere
// "&#13;", Final Cut a real one (and "&#10;" in a caption's name).
// Errors: the reader's, "empty file" for fewer than 2 bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text_list.h"
#include "documents/cues.h"
#include "documents/encode.h"

namespace documents {

using KeepValues = std::vector<std::string>;

// What the keep form reads of a document: cue i belongs to text i.
struct KeepReading {
  base::TextList texts;
  std::vector<Cue> cues;
};

[[nodiscard]] base::Result<KeepReading> readKeepSrt(std::string_view upload);
[[nodiscard]] base::Result<KeepReading> readKeepSmi(std::string_view upload);
[[nodiscard]] base::Result<KeepReading> readKeepPremiere(std::string_view upload);
[[nodiscard]] base::Result<KeepReading> readKeepFinalcut(std::string_view upload);

// The texts of a reading alone (for tests and tools).
[[nodiscard]] base::Result<std::vector<std::string>> keepTextsOf(base::Result<KeepReading> reading);

[[nodiscard]] base::Result<std::vector<std::string>> keepSrtTexts(std::string_view upload);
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
