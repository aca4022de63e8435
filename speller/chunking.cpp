#include "speller/chunking.h"

namespace speller {
namespace {
constexpr size_t kChunkLimit = 300;
}  // namespace

ChunkPlan::ChunkPlan(std::vector<std::string> texts) : starts_{0} {
  size_t total = 0;
  for (const std::string& text : texts) total += text.size();
  buffer_.reserve(total);
  ends_.reserve(texts.size());
  size_t length = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (length + texts[i].size() + 2 >= kChunkLimit) {
      starts_.push_back(i);
      length = 0;
    }
    length += texts[i].size() + 2;
    buffer_ += texts[i];
    ends_.push_back(buffer_.size());
    texts[i] = std::string();  // each text gone as soon as it is copied
  }
}

std::string_view ChunkPlan::text(size_t i) const {
  const size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(buffer_).substr(begin, ends_[i] - begin);
}

size_t ChunkPlan::textsIn(size_t number) const {
  const size_t end = number + 1 < starts_.size() ? starts_[number + 1] : ends_.size();
  return end - starts_[number];
}

Chunk ChunkPlan::take(size_t number) const {
  const size_t first = starts_[number];
  const size_t end = first + textsIn(number);
  Chunk chunk;
  const size_t begin = first == 0 ? 0 : ends_[first - 1];
  chunk.text.reserve((end > first ? ends_[end - 1] - begin : 0) + 2 * (end - first));
  chunk.texts.reserve(end - first);
  for (size_t i = first; i < end; ++i) {
    chunk.text += text(i);
    chunk.text += "\r\n";
    chunk.texts.emplace_back(text(i));
  }
  return chunk;
}

ChunkMap makeChunkMap(std::vector<std::string> texts) {
  const ChunkPlan plan(std::move(texts));
  ChunkMap chunks;
  for (size_t number = 0; number < plan.chunks(); ++number) {
    chunks[static_cast<int>(number)] = plan.take(number);
  }
  return chunks;
}

}  // namespace speller
