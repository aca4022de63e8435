#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "base/file_io.h"
#include "base/mapped_file.h"

namespace base {

Result<MappedFile> MappedFile::open(const std::string& path) {
  MappedFile file;
  // O_NONBLOCK: a pipe planted under the name must not hold the reader.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // MAP_POPULATE maps the whole file at once from the page cache, where
    // a freshly written upload still is.
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                       fd, 0);
    if (map != MAP_FAILED) {
      ::close(fd);
      file.map_ = static_cast<const char*>(map);
      file.size_ = static_cast<size_t>(st.st_size);
      return file;
    }
  }
  if (fd >= 0) ::close(fd);
  // Empty files, and whatever cannot be mapped, are read (with the reader's errors).
  auto bytes = readFile(path);
  if (!bytes) return std::unexpected(bytes.error());
  file.read_ = std::move(*bytes);
  return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)), size_(std::exchange(other.size_, 0)),
      read_(std::move(other.read_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (map_ != nullptr) ::munmap(const_cast<char*>(map_), size_);
    map_ = std::exchange(other.map_, nullptr);
    size_ = std::exchange(other.size_, 0);
    read_ = std::move(other.read_);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (map_ != nullptr) ::munmap(const_cast<char*>(map_), size_);
}

}  // namespace base
