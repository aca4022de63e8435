// A list of texts kept in one buffer: each text's bytes one after another and
// where each ends. A document of a hundred thousand subtitles thus holds its
// texts in two allocations rather than one per text, and moves as a whole.
// Not thread-safe; a value type.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class TextList {
 public:
  TextList() = default;
  TextList(const std::vector<std::string>& texts);  // NOLINT: a list of texts is one
  TextList(std::initializer_list<std::string_view> texts);

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // All texts' bytes together.
  size_t bytes() const { return buffer_.size(); }
  std::string_view operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(buffer_).substr(begin, ends_[i] - begin);
  }

  // Room for `count` texts of `bytes` bytes together.
  void reserve(size_t bytes, size_t count);
  void push_back(std::string_view text) {
    buffer_ += text;
    ends_.push_back(buffer_.size());
  }
  // Writing a text in place: append its bytes to tail(), then close() it.
  std::string& tail() { return buffer_; }
  void close() { ends_.push_back(buffer_.size()); }

  std::vector<std::string> toVector() const;
  bool operator==(const TextList&) const = default;

 private:
  std::string buffer_;
  std::vector<size_t> ends_;
};

}  // namespace base
