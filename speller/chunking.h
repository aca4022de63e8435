// The chunking rule: how a document's eligible texts are packed into the
// requests of one check job. Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace speller {

// One request's worth of texts: each text followed by CR LF, and the texts
// themselves, so that the job can hand back exactly one pair per text.
struct Chunk {
  std::string text;
  std::vector<std::string> texts;
};

// Chunk number (0, 1, 2, ... without gaps) -> chunk.
using ChunkMap = std::map<int, Chunk>;

// The chunks of a list of texts, each made when it is taken: a job holds its
// texts once, in one buffer, rather than every text and request text apart.
// A chunk is closed before a text when its length + the text's length + 2
// reaches 300 bytes, even when it is empty: a first text of 298 bytes or
// more leaves chunk 0 empty. The last chunk always counts, so an empty list
// gives one empty chunk.
class ChunkPlan {
 public:
  explicit ChunkPlan(std::vector<std::string> texts);

  size_t chunks() const { return starts_.size(); }
  size_t textsIn(size_t number) const;
  // Chunk `number`, made from the buffer.
  Chunk take(size_t number) const;

 private:
  std::string_view text(size_t i) const;

  std::string buffer_;          // the texts one after another
  std::vector<size_t> ends_;    // where each text ends in buffer_
  std::vector<size_t> starts_;  // each chunk's first text
};

// Every chunk of the plan at once.
ChunkMap makeChunkMap(std::vector<std::string> texts);

}  // namespace speller
