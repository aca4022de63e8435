#include "documents/checked_file.h"

#include "base/file_io.h"
#include "documents/decode.h"
#include "documents/save_json.h"

namespace documents {

base::Result<StoredUpload> readStoredUpload(const std::string& workDir,
                                            const std::string& uploadName) {
  auto decoded = decodeUploadFile(base::workPath(workDir, uploadName));
  if (!decoded) return std::unexpected(decoded.error());
  // A UTF-16 upload's mark is decoded into the text already.
  bool needsMark = decoded->encoding == UploadEncoding::kEucKr;
  return StoredUpload{std::move(decoded->text), needsMark};
}

base::Result<void> writeCheckedFile(const std::string& workDir, const std::string& outputName,
                                    std::string_view content, bool withMark) {
  const std::string path = base::workPath(workDir, outputName);
  if (!withMark) return base::writeFileAtomic(path, content);
  std::string marked;
  marked.reserve(content.size() + 3);
  marked = "\xEF\xBB\xBF";
  marked += content;
  return base::writeFileAtomic(path, marked);
}

base::Result<void> saveCheckedFile(const std::string& workDir, std::string_view saveJson,
                                   const std::string& uploadName, const std::string& outputName,
                                   ApplyValues apply, bool markEucKr) {
  auto values = parseSaveJson(saveJson);
  if (!values) return std::unexpected(values.error());
  auto upload = readStoredUpload(workDir, uploadName);
  if (!upload) return std::unexpected(upload.error());
  auto content = apply(upload->text, std::move(*values));
  if (!content) return std::unexpected(content.error());
  return writeCheckedFile(workDir, outputName, *content, markEucKr && upload->needsMark);
}

}  // namespace documents
