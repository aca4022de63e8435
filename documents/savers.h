// The savers of the four document kinds, by the names of the dispatch table.
// Each reads "<workDir>/<uploadName>" decoded as the upload was, puts the
// values of saveJson into the document's eligible texts in order (its
// apply...Values step) and writes "<workDir>/<outputName>" in UTF-8: the SRT
// and SMI savers with the UTF-8 mark in front when the upload was EUC-KR,
// the XML savers never with one (checked_file.h). On an error nothing is
// written. Safe from any thread; the work folder has no locks.
//
// saveKeptCopy is the keep form's saver (keep_form.h) for any kind: the
// stored upload's own bytes with the changed texts replaced, written as they
// come out, atomically.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "documents/keep_form.h"
#include "documents/save_json.h"

namespace documents {

[[nodiscard]] base::Result<void> saveSrtSUBData(const std::string& workDir, std::string_view saveJson,
                                                const std::string& uploadName,
                                                const std::string& outputName);
[[nodiscard]] base::Result<void> saveSmiSUBData(const std::string& workDir, std::string_view saveJson,
                                                const std::string& uploadName,
                                                const std::string& outputName);
[[nodiscard]] base::Result<void> savePremiereData(const std::string& workDir,
                                                  std::string_view saveJson,
                                                  const std::string& uploadName,
                                                  const std::string& outputName);
[[nodiscard]] base::Result<void> saveFinalcutData(const std::string& workDir,
                                                  std::string_view saveJson,
                                                  const std::string& uploadName,
                                                  const std::string& outputName);

// The four savers with the values already read (save_json.h).
[[nodiscard]] base::Result<void> saveSrtSUBData(const std::string& workDir, const SaveValues& values,
                                                const std::string& uploadName,
                                                const std::string& outputName);
[[nodiscard]] base::Result<void> saveSmiSUBData(const std::string& workDir, const SaveValues& values,
                                                const std::string& uploadName,
                                                const std::string& outputName);
[[nodiscard]] base::Result<void> savePremiereData(const std::string& workDir, const SaveValues& values,
                                                  const std::string& uploadName,
                                                  const std::string& outputName);
[[nodiscard]] base::Result<void> saveFinalcutData(const std::string& workDir, const SaveValues& values,
                                                  const std::string& uploadName,
                                                  const std::string& outputName);

// A kind's keep step, such as keepSrt.
using KeepApply = base::Result<KeptCopy> (*)(std::string_view upload, const KeepValues& values);

// Parses saveJson (save_json.h), reads "<workDir>/<uploadName>" undecoded,
// applies keep and writes "<workDir>/<outputName>". Its value: whether the
// copy had to change its encoding to UTF-8.
[[nodiscard]] base::Result<bool> saveKeptCopy(const std::string& workDir, std::string_view saveJson,
                                              const std::string& uploadName,
                                              const std::string& outputName, KeepApply keep);
[[nodiscard]] base::Result<bool> saveKeptCopy(const std::string& workDir, const SaveValues& values,
                                              const std::string& uploadName,
                                              const std::string& outputName, KeepApply keep);

}  // namespace documents
