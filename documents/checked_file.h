// What every saver shares: reading the stored upload back the way the upload
// read it, putting the edited values in and writing the checked file.
//
// A saver reads "<workDir>/<upload name>" through the same decoding as the
// upload (decode.h), so the i-th edited value goes into the text the user
// reviewed, and writes its checked file in UTF-8. When the upload was EUC-KR
// the checked file of a text kind (SRT, SMI) gets the UTF-8 byte order mark in
// front (needsMark), so that players detect the encoding; a UTF-16 upload's
// mark already stands at the start of its decoded text, and a UTF-8 upload
// keeps exactly what it had. XML checked files never get a mark.
// All functions are safe from any thread; the work folder has no locks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "documents/save_json.h"

namespace documents {

struct StoredUpload {
  std::string text;        // decoded to UTF-8
  bool needsMark = false;  // the checked file must begin with EF BB BF
};

// Reads and decodes "<workDir>/<uploadName>". Errors: the read error
// unchanged, or "empty file" for fewer than 2 bytes.
// REQUIRES: uploadName is already reduced to a plain file name.
[[nodiscard]] base::Result<StoredUpload> readStoredUpload(const std::string& workDir,
                                                          const std::string& uploadName);

// Writes content (with EF BB BF in front when withMark) to
// "<workDir>/<outputName>" atomically, mode 0644.
[[nodiscard]] base::Result<void> writeCheckedFile(const std::string& workDir,
                                                  const std::string& outputName,
                                                  std::string_view content, bool withMark);

// A document kind's pure step: the decoded document with the edited values
// put into its eligible texts, as the checked file's content.
using ApplyValues = base::Result<std::string> (*)(std::string_view utf8Text,
                                                  const std::vector<std::string_view>& values);

// The saver of every kind: parses saveJson (save_json.h), reads the stored
// upload, applies the values and writes the checked file, with the mark when
// markEucKr and the upload was EUC-KR. On any error nothing is written.
[[nodiscard]] base::Result<void> saveCheckedFile(const std::string& workDir,
                                                 std::string_view saveJson,
                                                 const std::string& uploadName,
                                                 const std::string& outputName,
                                                 ApplyValues apply, bool markEucKr);
// The same with the values already read.
[[nodiscard]] base::Result<void> saveCheckedFile(const std::string& workDir,
                                                 const SaveValues& values,
                                                 const std::string& uploadName,
                                                 const std::string& outputName,
                                                 ApplyValues apply, bool markEucKr);

}  // namespace documents
