#include "documents/save_json.h"

#include <simdjson.h>

#include "base/text.h"
#include "base/utf8.h"

namespace documents {
namespace {

namespace od = simdjson::ondemand;

base::Error notAList(std::string what) {
  return base::Error{base::ErrorCode::kInvalidInput, "bad save data: " + std::move(what)};
}

base::Error jsonError(simdjson::error_code code) {
  return notAList(simdjson::error_message(code));
}

// Reads a value that is not used through, so that a fault inside it is still
// found: On Demand skips what nobody asks for without checking it.
simdjson::error_code walk(od::value value) {
  od::json_type type;
  if (auto error = value.type().get(type)) return error;
  switch (type) {
    case od::json_type::array: {
      od::array array;
      if (auto error = value.get_array().get(array)) return error;
      for (auto item : array) {
        od::value inner;
        if (auto error = item.get(inner)) return error;
        if (auto error = walk(inner)) return error;
      }
      return simdjson::SUCCESS;
    }
    case od::json_type::object: {
      od::object object;
      if (auto error = value.get_object().get(object)) return error;
      for (auto field : object) {
        std::string_view key;
        if (auto error = field.unescaped_key().get(key)) return error;
        od::value inner;
        if (auto error = field.value().get(inner)) return error;
        if (auto error = walk(inner)) return error;
      }
      return simdjson::SUCCESS;
    }
    case od::json_type::number:
      return value.get_double().error();
    case od::json_type::string:
      return value.get_string().error();
    case od::json_type::boolean:
      return value.get_bool().error();
    case od::json_type::null: {
      bool null = false;
      if (auto error = value.is_null().get(null)) return error;
      return null ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
    }
  }
  return simdjson::TAPE_ERROR;
}

// One record's value: "" for null, a record without "value" or with a null
// one; the last non-null "value" wins.
base::Result<std::string> readRecord(od::value record) {
  od::json_type type;
  if (auto error = record.type().get(type)) return std::unexpected(jsonError(error));
  if (type == od::json_type::null) {
    bool null = false;
    if (auto error = record.is_null().get(null)) return std::unexpected(jsonError(error));
    if (!null) return std::unexpected(jsonError(simdjson::N_ATOM_ERROR));
    return std::string();
  }
  if (type != od::json_type::object) return std::unexpected(notAList("a record is not an object"));
  od::object object;
  if (auto error = record.get_object().get(object)) return std::unexpected(jsonError(error));
  std::string_view value;
  for (auto entry : object) {
    std::string_view key;
    od::value field;
    if (auto error = entry.unescaped_key().get(key)) return std::unexpected(jsonError(error));
    if (auto error = entry.value().get(field)) return std::unexpected(jsonError(error));
    bool null = false;
    if (field.is_null().get(null) == simdjson::SUCCESS && null) continue;
    if (base::equalsIgnoreCase(key, "idx")) {
      int64_t idx;
      if (field.get_int64().get(idx)) return std::unexpected(notAList("idx is not an integer"));
    } else if (base::equalsIgnoreCase(key, "value")) {
      if (field.get_string().get(value)) return std::unexpected(notAList("value is not a string"));
    } else if (auto error = walk(field)) {
      return std::unexpected(jsonError(error));
    }
  }
  return std::string(value);
}

}  // namespace

base::Result<std::vector<std::string>> parseSaveJson(std::string_view saveJson) {
  std::string repaired;
  if (!base::isValidUtf8(saveJson)) {
    repaired = base::replaceInvalidUtf8(saveJson);
    saveJson = repaired;
  }
  const simdjson::padded_string text(saveJson);
  od::parser parser;
  od::document doc;
  if (auto error = parser.iterate(text).get(doc)) return std::unexpected(jsonError(error));
  od::array records;
  if (doc.get_array().get(records)) return std::unexpected(notAList("not a list"));
  std::vector<std::string> values;
  for (auto item : records) {
    od::value record;
    if (auto error = item.get(record)) return std::unexpected(jsonError(error));
    auto value = readRecord(record);
    if (!value) return std::unexpected(value.error());
    values.push_back(std::move(*value));
  }
  // On Demand stops at the list's end; anything after it is a fault.
  if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) {
    return std::unexpected(notAList("text after the list"));
  }
  return values;
}

}  // namespace documents
