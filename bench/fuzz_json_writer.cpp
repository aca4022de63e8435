// Fuzz target: the JSON string writer. Whatever the bytes, its output is
// valid UTF-8 with none of the characters it must escape left raw, and reads
// back (nlohmann) as the input with each bad byte replaced by U+FFFD; a map
// reads back as the same map.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/json_writer.h"
#include "base/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  base::appendJsonString(out, bytes);
  if (!base::isValidUtf8(out) || out.size() < 2 || out.front() != '"' || out.back() != '"') std::abort();
  for (unsigned char c : out) {
    if (c < 0x20 || c == '<' || c == '>' || c == '&') std::abort();
  }
  if (out.find("\xE2\x80\xA8") != std::string::npos || out.find("\xE2\x80\xA9") != std::string::npos)
    std::abort();
  if (nlohmann::json::parse(out).get<std::string>() != base::replaceInvalidUtf8(bytes)) std::abort();

  // The first half as a key, the rest as its value, beside a fixed pair.
  std::map<std::string, std::string> map{{std::string(bytes.substr(0, size / 2)), std::string(bytes.substr(size / 2))},
                                         {"ver", "1"}};
  auto read = nlohmann::json::parse(base::writeJsonMap(map));
  if (!read.is_object()) std::abort();
  std::map<std::string, std::string> back;
  for (const auto& [key, value] : read.items()) back[key] = value.get<std::string>();
  std::map<std::string, std::string> expected;
  for (const auto& [key, value] : map) expected[base::replaceInvalidUtf8(key)] = base::replaceInvalidUtf8(value);
  if (back != expected) std::abort();
  return 0;
}
