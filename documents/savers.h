// The savers of the four document kinds, by the names of the dispatch table.
// Each reads "<workDir>/<uploadName>" decoded as the upload was, puts the
// values of saveJson into the document's eligible texts in order (its
// apply...Values step) and writes "<workDir>/<outputName>" in UTF-8: the SRT
// and SMI savers with the UTF-8 mark in front when the upload was EUC-KR,
// the XML savers never with one (checked_file.h). On an error nothing is
// written. Safe from any thread; the work folder has no locks.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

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

}  // namespace documents
