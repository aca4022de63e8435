// A whole file's bytes for reading, mapped into memory where the system
// allows it, so that a large upload is neither copied nor faulted in page by
// page; read into memory where it does not. The bytes stay valid while the
// object lives. REQUIRES: nobody rewrites the file meanwhile (uploads are
// replaced by rename, never rewritten in place).
// Errors as readFileData's (file_io.h).
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

class MappedFile {
 public:
  [[nodiscard]] static Result<MappedFile> open(const std::string& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  std::string_view bytes() const { return map_ != nullptr ? std::string_view(map_, size_) : read_; }

 private:
  MappedFile() = default;

  const char* map_ = nullptr;
  size_t size_ = 0;
  std::string read_;  // where nothing is mapped
};

}  // namespace base
