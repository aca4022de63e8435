// A whole file's bytes for reading, mapped where the system allows: the pages
// come from the system's file cache instead of being copied into fresh
// memory. Windows reads the file into memory instead.
//
// The bytes stay valid while the object lives. A file replaced by a rename
// meanwhile keeps its old bytes; the work folder's files are only ever
// replaced that way, never rewritten in place.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // The file at path, through links. Errors as readFile's (file_io.h).
  [[nodiscard]] static Result<MappedFile> open(const std::string& path);

  std::string_view bytes() const { return {data_, size_}; }

 private:
  void release();
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::string read_;  // the bytes when they are not mapped
};

}  // namespace base
