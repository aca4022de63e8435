#include "speller/user_words.h"

#include <mutex>

#include "base/file_io.h"
#include "base/utf8.h"

namespace speller {
namespace {

std::mutex& wordsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& wordsPath() {
  static std::string path;
  return path;
}

std::string_view trimmed(std::string_view line) {
  const std::string_view blanks = " \t\r\f\v";
  size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

// The words of the file's bytes.
base::Result<std::unordered_set<std::string>> parseWords(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (base::replaceInvalidUtf8(bytes) != bytes) {
    return base::fail(base::ErrorCode::kInvalidInput, "not UTF-8");
  }
  std::unordered_set<std::string> words;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view word = trimmed(bytes.substr(0, end));
    if (!word.empty()) words.emplace(word);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return words;
}

base::Result<std::unordered_set<std::string>> readLocked(const std::string& path) {
  if (path.empty()) return std::unordered_set<std::string>{};
  auto bytes = base::readFile(path);
  if (!bytes) {
    if (bytes.error().code == base::ErrorCode::kNotFound) return std::unordered_set<std::string>{};
    return std::unexpected(bytes.error());
  }
  return parseWords(*bytes);
}

bool isListableWord(std::string_view word) {
  if (word.empty() || word.size() > 200 || base::replaceInvalidUtf8(word) != word) return false;
  for (char c : word) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

void setUserWordsFile(std::string path) {
  std::lock_guard lock(wordsMutex());
  wordsPath() = std::move(path);
}

std::string userWordsFile() {
  std::lock_guard lock(wordsMutex());
  return wordsPath();
}

base::Result<std::unordered_set<std::string>> readUserWords() {
  std::lock_guard lock(wordsMutex());
  return readLocked(wordsPath());
}

base::Result<void> addUserWord(std::string_view word) {
  if (!isListableWord(word)) return base::fail(base::ErrorCode::kInvalidInput, "not a word");
  std::lock_guard lock(wordsMutex());
  const std::string& path = wordsPath();
  if (path.empty()) return base::fail(base::ErrorCode::kNotFound, "no word list");
  auto bytes = base::readFile(path);
  std::string content;
  if (bytes) {
    content = std::move(*bytes);
  } else if (bytes.error().code != base::ErrorCode::kNotFound) {
    return std::unexpected(bytes.error());
  }
  auto words = parseWords(content);
  if (!words) return std::unexpected(words.error());
  if (words->contains(std::string(word))) return {};
  if (!content.empty() && !content.ends_with('\n')) content += '\n';
  content += word;
  content += '\n';
  return base::writeFileAtomic(path, content);
}

}  // namespace speller
