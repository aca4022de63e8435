// The chunking rule: how a document's eligible texts are packed into the
// requests of one check job. Pure functions, thread-safe.
#pragma once

#include <map>
#include <string>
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

// A chunk is closed before a text when its length + the text's length + 2
// reaches 300 bytes, even when it is empty: a first text of 298 bytes or more
// leaves chunk 0 empty. The last chunk is always stored, so an empty list
// gives one empty chunk.
ChunkMap makeChunkMap(const std::vector<std::string>& texts);

}  // namespace speller
