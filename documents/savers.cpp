#include "documents/savers.h"

#include "documents/checked_file.h"
#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace documents {

base::Result<void> saveSrtSUBData(const std::string& workDir, std::string_view saveJson,
                                  const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, saveJson, uploadName, outputName, applySrtValues, true);
}

base::Result<void> saveSmiSUBData(const std::string& workDir, std::string_view saveJson,
                                  const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, saveJson, uploadName, outputName, applySmiValues, true);
}

base::Result<void> savePremiereData(const std::string& workDir, std::string_view saveJson,
                                    const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, saveJson, uploadName, outputName, applyPremiereValues, false);
}

base::Result<void> saveFinalcutData(const std::string& workDir, std::string_view saveJson,
                                    const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, saveJson, uploadName, outputName, applyFinalcutValues, false);
}

}  // namespace documents
