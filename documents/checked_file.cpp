#include "documents/checked_file.h"

#include <optional>

#include "base/file_io.h"
#include "base/mapped_file.h"
#include "documents/decode.h"
#include "documents/reading_error.h"
#include "documents/save_json.h"

namespace documents {

namespace {

// The stored upload as UTF-8 text: the file's own bytes, mapped, when it is
// UTF-8 already, else its decoded copy.
struct StoredText {
  std::optional<base::MappedFile> file;
  std::string decoded;
  std::string_view text;
  bool needsMark = false;
};

base::Result<void> readStoredText(const std::string& workDir, const std::string& uploadName,
                                  StoredText& stored) {
  auto file = base::MappedFile::open(base::workPath(workDir, uploadName));
  if (!file) return std::unexpected(file.error());
  stored.file = std::move(*file);
  stored.text = stored.file->bytes();
  if (stored.text.size() < 2) return failReading(ReadingError::kEmptyFile);
  std::string_view text = stored.text;
  auto utf8 = utf8TextOf(text, stored.decoded);
  if (!utf8) return std::unexpected(utf8.error());
  stored.text = *utf8;
  // A UTF-16 upload's mark is decoded into the text already; the other
  // decoded uploads have none.
  stored.needsMark = stored.text.data() != text.data() && !text.starts_with("\xFE\xFF") &&
                     !text.starts_with("\xFF\xFE");
  return {};
}

}  // namespace

base::Result<StoredUpload> readStoredUpload(const std::string& workDir,
                                            const std::string& uploadName) {
  StoredText stored;
  if (auto read = readStoredText(workDir, uploadName, stored); !read) return std::unexpected(read.error());
  return StoredUpload{std::string(stored.text), stored.needsMark};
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
  auto values = readSaveValues(saveJson, false);
  if (!values) return std::unexpected(values.error());
  return saveCheckedFile(workDir, *values, uploadName, outputName, apply, markEucKr);
}

base::Result<void> saveCheckedFile(const std::string& workDir, const SaveValues& values,
                                   const std::string& uploadName, const std::string& outputName,
                                   ApplyValues apply, bool markEucKr) {
  StoredText upload;
  if (auto read = readStoredText(workDir, uploadName, upload); !read) return std::unexpected(read.error());
  auto content = apply(upload.text, values.values());
  if (!content) return std::unexpected(content.error());
  return writeCheckedFile(workDir, outputName, *content, markEucKr && upload.needsMark);
}

}  // namespace documents
