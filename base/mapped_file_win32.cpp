#include "base/file_io.h"
#include "base/mapped_file.h"

namespace base {

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  read_ = std::move(other.read_);
  data_ = read_.data();
  size_ = read_.size();
  other.data_ = nullptr;
  other.size_ = 0;
  return *this;
}

MappedFile::~MappedFile() = default;

void MappedFile::release() {}

Result<MappedFile> MappedFile::open(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  MappedFile file;
  file.read_ = std::move(*bytes);
  file.data_ = file.read_.data();
  file.size_ = file.read_.size();
  return file;
}

}  // namespace base
