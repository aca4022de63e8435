#include "documents/checked_file.h"

#include "base/file_io.h"
#include "documents/decode.h"
#include "documents/save_json.h"
#include "speller/job.h"

namespace documents {

base::Result<StoredUpload> readStoredUpload(const std::string& uploadName) {
  auto decoded = decodeUploadFile(base::workPath(uploadName));
  if (!decoded) return std::unexpected(decoded.error());
  // A UTF-16 upload's mark is decoded into the text already.
  bool needsMark = decoded->encoding == UploadEncoding::kEucKr;
  return StoredUpload{std::move(decoded->text), needsMark};
}

base::Result<void> writeCheckedFile(const std::string& outputName, std::string_view content,
                                    bool withMark) {
  if (!withMark) return base::writeFileAtomic(base::workPath(outputName), content);
  std::string marked;
  marked.reserve(content.size() + 3);
  marked = "\xEF\xBB\xBF";
  marked += content;
  return base::writeFileAtomic(base::workPath(outputName), marked);
}

base::Result<SaveInput> readSaveInput(std::string_view saveJson, const std::string& uploadName) {
  auto values = parseSaveJson(saveJson);
  if (!values) return std::unexpected(values.error());
  auto upload = readStoredUpload(uploadName);
  if (!upload) return std::unexpected(upload.error());
  return SaveInput{std::move(*values), std::move(*upload)};
}

int startCheck(base::Result<std::vector<std::string>> texts, const std::string& uploadName,
               const std::string& passportKey) {
  if (!texts || texts->empty()) return 0;
  int count = static_cast<int>(texts->size());
  speller::startSpellCheck(std::move(*texts), uploadName, passportKey);
  return count;
}

std::map<std::string, std::string> saveOkReply(const std::string& outputName) {
  return {{"filename", outputName}, {"result", "OK"}};
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace documents
