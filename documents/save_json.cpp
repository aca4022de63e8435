#include "documents/save_json.h"

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "base/utf8.h"

namespace documents {
namespace {

base::Error notAList(std::string what) {
  return base::Error{base::ErrorCode::kInvalidInput, "bad save data: " + std::move(what)};
}

}  // namespace

base::Result<std::vector<std::string>> parseSaveJson(std::string_view saveJson) {
  nlohmann::ordered_json doc;
  try {
    doc = nlohmann::ordered_json::parse(base::replaceInvalidUtf8(saveJson));
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(notAList(e.what()));
  }
  if (!doc.is_array()) return std::unexpected(notAList("not a list"));
  std::vector<std::string> values;
  values.reserve(doc.size());
  for (const auto& record : doc) {
    std::string value;
    if (record.is_object()) {
      for (const auto& [key, field] : record.items()) {
        if (field.is_null()) continue;
        if (base::equalsIgnoreCase(key, "idx")) {
          bool tooBig = field.is_number_unsigned() && field.get<uint64_t>() > INT64_MAX;
          if (!field.is_number_integer() || tooBig)
            return std::unexpected(notAList("idx is not an integer"));
        } else if (base::equalsIgnoreCase(key, "value")) {
          if (!field.is_string()) return std::unexpected(notAList("value is not a string"));
          value = field.get<std::string>();
        }
      }
    } else if (!record.is_null()) {
      return std::unexpected(notAList("a record is not an object"));
    }
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace documents
