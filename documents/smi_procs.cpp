// The upload procedure and saver of SMI documents.
#include "documents/checked_file.h"
#include "documents/smi.h"

namespace documents {

int smiSUBProc(std::string_view utf8Text, const std::string& uploadName,
               const std::string& passportKey) {
  return startCheck(smiEligibleTexts(utf8Text), uploadName, passportKey);
}

std::map<std::string, std::string> saveSmiSUBData(std::string_view saveJson,
                                                  const std::string& uploadName,
                                                  const std::string& outputName) {
  auto input = readSaveInput(saveJson, uploadName);
  if (!input) return saveErrReply();
  std::vector<std::string>& values = input->values;
  auto doc = newSMIParser(input->upload.text);
  if (!doc) return saveErrReply();
  size_t i = 0;
  for (auto& s : doc->subs) {
    if (!s.eligible()) continue;
    if (i < values.size()) s.setText(std::move(values[i]));
    ++i;
  }
  if (!writeCheckedFile(outputName, doc->getResult(), input->upload.needsMark))
    return saveErrReply();
  return saveOkReply(outputName);
}

}  // namespace documents
