#include "base/text_list.h"

#include "base/memory.h"

namespace base {
namespace {
constexpr size_t kHugeBuffer = size_t{4} << 20;
}  // namespace

TextList::TextList(const std::vector<std::string>& texts) {
  size_t total = 0;
  for (const std::string& text : texts) total += text.size();
  reserve(total, texts.size());
  for (const std::string& text : texts) push_back(text);
}

TextList::TextList(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) push_back(text);
}

void TextList::reserve(size_t bytes, size_t count) {
  buffer_.reserve(bytes);
  // A large document's texts fill their buffer in huge pages.
  if (bytes >= kHugeBuffer) adviseHugePages(buffer_.data(), buffer_.capacity());
  ends_.reserve(count);
}

std::vector<std::string> TextList::toVector() const {
  std::vector<std::string> texts;
  texts.reserve(size());
  for (size_t i = 0; i < size(); ++i) texts.emplace_back((*this)[i]);
  return texts;
}

}  // namespace base
