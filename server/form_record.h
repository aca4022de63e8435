// The form an upload was read with, kept beside it in the work folder as
// "<upload name>.form": its work type, whether it was read in the keep form,
// the checker asked for, the time (Unix seconds) and the number of its
// texts (a record of an earlier version may lack it). /getCues and /saveData
// read the upload as it says, whatever the page sends later, so the labels
// and the copy follow the texts that were checked.
//
// A record is a small JSON map written atomically; a file of that name that
// does not read as one is no record. No upload may take a record's name
// (isFormRecordName), and no record is served as a checked file. Safe from
// any thread; the work folder has no locks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace server {

struct UploadForm {
  std::string workType;
  bool keep = false;
  std::string checker;
  std::string time;
  std::string lines;  // decimal; empty when the record has none
};

// Whether a name is that of a form record (ends in ".form").
bool isFormRecordName(std::string_view name);

// "<workDir>/<uploadName>.form".
std::string formRecordPath(std::string_view workDir, std::string_view uploadName);

[[nodiscard]] base::Result<void> writeUploadForm(std::string_view workDir, std::string_view uploadName,
                                                 const UploadForm& form);

// nullopt when there is none, or the file does not read as a record.
std::optional<UploadForm> readUploadForm(std::string_view workDir, std::string_view uploadName);

}  // namespace server
