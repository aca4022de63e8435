#include "documents/checked_file.h"

#include "base/file_io.h"
#include "documents/decode.h"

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

std::map<std::string, std::string> saveOkReply(const std::string& outputName) {
  return {{"filename", outputName}, {"result", "OK"}};
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace documents
