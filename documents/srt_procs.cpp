// The upload procedure and saver of SRT documents.
#include "documents/checked_file.h"
#include "documents/srt.h"

namespace documents {

int srtSUBProc(std::string_view utf8Text, const std::string& uploadName,
               const std::string& passportKey) {
  return startCheck(srtEligibleTexts(utf8Text), uploadName, passportKey);
}

std::map<std::string, std::string> saveSrtSUBData(std::string_view saveJson,
                                                  const std::string& uploadName,
                                                  const std::string& outputName) {
  auto input = readSaveInput(saveJson, uploadName);
  if (!input) return saveErrReply();
  std::vector<std::string>& values = input->values;
  auto doc = newSRTParser(input->upload.text);
  if (!doc) return saveErrReply();
  for (size_t i = 0; i < doc->subs.size() && i < values.size(); ++i)
    doc->subs[i].Text = std::move(values[i]);
  if (!writeCheckedFile(outputName, doc->getResult(), input->upload.needsMark))
    return saveErrReply();
  return saveOkReply(outputName);
}

}  // namespace documents
