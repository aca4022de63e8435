#include "speller/chunking.h"

namespace speller {
namespace {
constexpr size_t kChunkLimit = 300;
}  // namespace

ChunkPlan::ChunkPlan(base::TextList texts) : texts_(std::move(texts)), starts_{0} {
  size_t length = 0;
  for (size_t i = 0; i < texts_.size(); ++i) {
    const size_t size = texts_[i].size();
    if (length + size + 2 >= kChunkLimit) {
      starts_.push_back(i);
      length = 0;
    }
    length += size + 2;
  }
}

size_t ChunkPlan::textsIn(size_t number) const {
  const size_t end = number + 1 < starts_.size() ? starts_[number + 1] : texts_.size();
  return end - starts_[number];
}

Chunk ChunkPlan::take(size_t number) const {
  const size_t first = starts_[number];
  const size_t end = first + textsIn(number);
  Chunk chunk;
  size_t bytes = 0;
  for (size_t i = first; i < end; ++i) bytes += texts_[i].size() + 2;
  chunk.text.reserve(bytes);
  chunk.texts.reserve(end - first);
  for (size_t i = first; i < end; ++i) {
    chunk.text += texts_[i];
    chunk.text += "\r\n";
    chunk.texts.emplace_back(texts_[i]);
  }
  return chunk;
}

ChunkMap makeChunkMap(base::TextList texts) {
  const ChunkPlan plan(std::move(texts));
  ChunkMap chunks;
  for (size_t number = 0; number < plan.chunks(); ++number) {
    chunks[static_cast<int>(number)] = plan.take(number);
  }
  return chunks;
}

}  // namespace speller
