// Windows reads the file: a mapping there would keep the upload from being
// renamed or removed while it is open.
#include <utility>

#include "base/file_io.h"
#include "base/mapped_file.h"

namespace base {

Result<MappedFile> MappedFile::open(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  MappedFile file;
  file.read_ = std::move(*bytes);
  return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept : read_(std::move(other.read_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  read_ = std::move(other.read_);
  return *this;
}

MappedFile::~MappedFile() = default;

}  // namespace base
