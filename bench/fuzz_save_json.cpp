// Fuzz target: the save's JSON reader. Whatever the bytes it gives values or
// an error, never a crash; every value is valid UTF-8; and the values it
// reads, written back as a save list, read again as the same values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json_writer.h"
#include "base/utf8.h"
#include "documents/save_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto values = documents::parseSaveJson(bytes);
  if (!values) {
    if (values.error().code != base::ErrorCode::kInvalidInput || values.error().message.empty()) std::abort();
    return 0;
  }
  std::string list = "[";
  for (size_t i = 0; i < values->size(); ++i) {
    const std::string& value = (*values)[i];
    if (!base::isValidUtf8(value)) std::abort();
    if (i > 0) list += ',';
    list += "{\"idx\":" + std::to_string(i) + ",\"value\":";
    base::appendJsonString(list, value);
    list += '}';
  }
  list += ']';
  auto again = documents::parseSaveJson(list);
  if (!again || *again != *values) std::abort();
  return 0;
}
