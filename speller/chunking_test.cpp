#include "speller/chunking.h"

#include <gtest/gtest.h>

namespace speller {
namespace {

std::vector<std::string> textsOfLengths(std::initializer_list<size_t> lengths) {
  std::vector<std::string> texts;
  char fill = 'a';
  for (size_t n : lengths) texts.emplace_back(n, fill++);
  return texts;
}

TEST(MakeChunkMap, ChunkSizesFollowTheRule) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<size_t> chunkSizes;
    std::vector<size_t> textsPerChunk;
  };
  const Case cases[] = {
      {textsOfLengths({100, 150, 60}), {254, 62}, {2, 1}},
      {textsOfLengths({297}), {299}, {1}},
      {textsOfLengths({298}), {0, 300}, {0, 1}},
      {textsOfLengths({298, 1}), {0, 300, 3}, {0, 1, 1}},
      // 296 + 2 = 298; then 298 + 0 + 2 = 300 closes the chunk.
      {textsOfLengths({296, 0}), {298, 2}, {1, 1}},
      {textsOfLengths({0, 0, 0}), {6}, {3}},
      {{}, {0}, {0}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ChunkMap chunks = makeChunkMap(cases[i].texts);
    ASSERT_EQ(chunks.size(), cases[i].chunkSizes.size());
    int expectedNumber = 0;
    for (const auto& [number, chunk] : chunks) {
      EXPECT_EQ(number, expectedNumber);
      EXPECT_EQ(chunk.text.size(), cases[i].chunkSizes[expectedNumber]);
      EXPECT_EQ(chunk.texts.size(), cases[i].textsPerChunk[expectedNumber]);
      ++expectedNumber;
    }
  }
}

TEST(MakeChunkMap, ChunksHoldTheirTextsInOrderEachFollowedByCrLf) {
  std::vector<std::string> texts = {"가나", "", "a\r\nb", std::string(290, 'x'), "끝"};
  ChunkMap chunks = makeChunkMap(texts);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].text, "가나\r\n\r\na\r\nb\r\n");
  EXPECT_EQ(chunks[0].texts, (std::vector<std::string>{"가나", "", "a\r\nb"}));
  EXPECT_EQ(chunks[1].text, std::string(290, 'x') + "\r\n끝\r\n");
  EXPECT_EQ(chunks[1].texts, (std::vector<std::string>{std::string(290, 'x'), "끝"}));
}

}  // namespace
}  // namespace speller
