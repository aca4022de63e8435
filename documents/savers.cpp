#include "documents/savers.h"

#include "base/file_io.h"
#include "base/mapped_file.h"
#include "documents/checked_file.h"
#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/save_json.h"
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

base::Result<void> saveSrtSUBData(const std::string& workDir, const SaveValues& values,
                                  const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, values, uploadName, outputName, applySrtValues, true);
}

base::Result<void> saveSmiSUBData(const std::string& workDir, const SaveValues& values,
                                  const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, values, uploadName, outputName, applySmiValues, true);
}

base::Result<void> savePremiereData(const std::string& workDir, const SaveValues& values,
                                    const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, values, uploadName, outputName, applyPremiereValues, false);
}

base::Result<void> saveFinalcutData(const std::string& workDir, const SaveValues& values,
                                    const std::string& uploadName, const std::string& outputName) {
  return saveCheckedFile(workDir, values, uploadName, outputName, applyFinalcutValues, false);
}

base::Result<bool> saveKeptCopy(const std::string& workDir, std::string_view saveJson,
                                const std::string& uploadName, const std::string& outputName,
                                KeepApply keep) {
  auto values = readSaveValues(saveJson, false);
  if (!values) return std::unexpected(values.error());
  return saveKeptCopy(workDir, *values, uploadName, outputName, keep);
}

base::Result<bool> saveKeptCopy(const std::string& workDir, const SaveValues& values,
                                const std::string& uploadName, const std::string& outputName,
                                KeepApply keep) {
  auto upload = base::MappedFile::open(base::workPath(workDir, uploadName));
  if (!upload) return std::unexpected(upload.error());
  const KeepValues strings(values.values().begin(), values.values().end());
  auto copy = keep(upload->bytes(), strings);
  if (!copy) return std::unexpected(copy.error());
  auto written = writeCheckedFile(workDir, outputName, copy->bytes, false);
  if (!written) return std::unexpected(written.error());
  return copy->encodingChanged;
}

}  // namespace documents
