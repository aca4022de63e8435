// Fuzz target: the tag stripper. The text never grows, and a snippet without
// "<" comes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "documents/tag_stripper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  std::string text = documents::stripTags(html);
  if (text.size() > html.size()) std::abort();
  if (html.find('<') == std::string_view::npos && text != html) std::abort();
  return 0;
}
