// What every saver shares: reading the stored upload back the way the upload
// read it, writing the checked file, and the saver's reply map; and the
// upload procedures' last step, starting the check job.
//
// A saver reads "work/<upload name>" through the same decoding as the upload
// (decode.h), so the i-th edited value goes into the text the user reviewed,
// and writes its checked file in UTF-8. When the upload was EUC-KR the checked
// file gets the UTF-8 byte order mark in front (needsMark), so that players
// detect the encoding; a UTF-16 upload's mark already stands at the start of
// its decoded text, and a UTF-8 upload keeps exactly what it had. XML checked
// files never get a mark: their savers pass withMark = false.
// All functions are safe from any thread; the work folder has no locks.
// startCheck returns at once; the job runs on a thread of its own.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace documents {

struct StoredUpload {
  std::string text;        // decoded to UTF-8
  bool needsMark = false;  // the checked file must begin with EF BB BF
};

// Reads and decodes "work/<uploadName>". Errors: the read error unchanged,
// or "empty file" for fewer than 2 bytes.
// REQUIRES: uploadName is already reduced to a plain file name.
[[nodiscard]] base::Result<StoredUpload> readStoredUpload(const std::string& uploadName);

// Writes content (with EF BB BF in front when withMark) to
// "work/<outputName>" atomically, mode 0644.
[[nodiscard]] base::Result<void> writeCheckedFile(const std::string& outputName,
                                                  std::string_view content, bool withMark);

// What a saver starts from: the edited values (save_json.h) and the stored
// upload. Errors: those of parseSaveJson and readStoredUpload.
struct SaveInput {
  std::vector<std::string> values;
  StoredUpload upload;
};
[[nodiscard]] base::Result<SaveInput> readSaveInput(std::string_view saveJson,
                                                    const std::string& uploadName);

// The end of every upload procedure: starts the check job when there is at
// least one eligible text and returns their number; 0 when texts is an error.
int startCheck(base::Result<std::vector<std::string>> texts, const std::string& uploadName,
               const std::string& passportKey);

// {"result":"OK","filename":outputName}
std::map<std::string, std::string> saveOkReply(const std::string& outputName);
// {"result":"ERR"}
std::map<std::string, std::string> saveErrReply();

}  // namespace documents
