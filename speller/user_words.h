// The user's own words: a UTF-8 file, one word a line, that the offline
// checker never flags (names, slang, terms of the trade). The page adds to
// it; "kavel check" reads it, or another file it is given.
//
// Thread-safety: one mutex guards the file's path and every write to it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "base/error.h"

namespace speller {

inline constexpr char kUserWordsFileName[] = "words.txt";

// Where the list is; empty (the start) for none.
void setUserWordsFile(std::string path);
std::string userWordsFile();

// The words of the list, each line without its blanks and a byte-order mark;
// none when there is no list or no file yet. Error: the file is there but
// cannot be read, or is not UTF-8.
[[nodiscard]] base::Result<std::unordered_set<std::string>> readUserWords();

// Adds one word to the list (the file is made when missing); a word already
// listed is not written twice. Error: kInvalidInput for a word that is empty,
// holds a blank or a control character or is not UTF-8; no list; the file
// cannot be written.
[[nodiscard]] base::Result<void> addUserWord(std::string_view word);

}  // namespace speller
