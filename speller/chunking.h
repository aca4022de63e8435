// The chunking rule: how a document's eligible texts are packed into the
// requests of one check job. Pure functions, thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_list.h"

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
// texts once, in the list's one buffer, rather than every text and request
// text apart.
// A chunk is closed before a text when its length + the text's length + 2
// reaches 300 bytes, even when it is empty: a first text of 298 bytes or
// more leaves chunk 0 empty. The last chunk always counts, so an empty list
// gives one empty chunk.
class ChunkPlan {
 public:
  explicit ChunkPlan(base::TextList texts);

  size_t chunks() const { return starts_.size(); }
  size_t textsIn(size_t number) const;
  // Chunk `number`, made from the buffer.
  Chunk take(size_t number) const;
  const base::TextList& texts() const { return texts_; }

 private:
  base::TextList texts_;
  std::vector<size_t> starts_;  // each chunk's first text
};

// Every chunk of the plan at once.
ChunkMap makeChunkMap(base::TextList texts);

}  // namespace speller
