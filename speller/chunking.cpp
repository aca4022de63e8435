#include "speller/chunking.h"

namespace speller {
namespace {
constexpr size_t kChunkLimit = 300;
}  // namespace

ChunkMap makeChunkMap(const std::vector<std::string>& texts) {
  ChunkMap chunks;
  int number = 0;
  Chunk current;
  for (const std::string& text : texts) {
    if (current.text.size() + text.size() + 2 >= kChunkLimit) {
      chunks[number++] = std::move(current);
      current = Chunk{};
    }
    current.text += text;
    current.text += "\r\n";
    current.texts.push_back(text);
  }
  chunks[number] = std::move(current);
  return chunks;
}

}  // namespace speller
