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

// A string value without escapes is a view of the text itself; the others
// are unescaped into the parser's buffer.
simdjson::error_code readString(od::value field, std::string_view& out) {
  const std::string_view token = field.raw_json_token();
  if (token.starts_with('"') && token.find('\\') == std::string_view::npos) {
    od::raw_json_string raw;
    if (auto error = field.get_raw_json_string().get(raw)) return error;
    // The token runs to the next one: the closing quote, then blanks.
    out = token.substr(1, token.rfind('"') - 1);
    return simdjson::SUCCESS;
  }
  return field.get_string().get(out);
}

// One record's value: "" for null, a record without "value" or with a null
// one; the last non-null "value" wins.
base::Result<std::string_view> readRecord(od::value record) {
  od::json_type type;
  if (auto error = record.type().get(type)) return std::unexpected(jsonError(error));
  if (type == od::json_type::null) {
    bool null = false;
    if (auto error = record.is_null().get(null)) return std::unexpected(jsonError(error));
    if (!null) return std::unexpected(jsonError(simdjson::N_ATOM_ERROR));
    return std::string_view();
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
      if (readString(field, value)) return std::unexpected(notAList("value is not a string"));
    } else if (auto error = walk(field)) {
      return std::unexpected(jsonError(error));
    }
  }
  return value;
}

}  // namespace

struct SaveValues::Reader {
  od::parser parser;
  simdjson::padded_string copy;  // when the text could not be read in place
};

SaveValues::SaveValues() = default;
SaveValues::SaveValues(SaveValues&&) noexcept = default;
SaveValues& SaveValues::operator=(SaveValues&&) noexcept = default;
SaveValues::~SaveValues() = default;

base::Result<SaveValues> readSaveValues(std::string_view saveJson, bool roomAfter) {
  static_assert(kSaveJsonRoom >= simdjson::SIMDJSON_PADDING);
  SaveValues read;
  read.reader_ = std::make_unique<SaveValues::Reader>();
  SaveValues::Reader& reader = *read.reader_;
  simdjson::padded_string_view text(saveJson.data(), saveJson.size(), saveJson.size() + kSaveJsonRoom);
  if (!base::isValidUtf8(saveJson)) {
    reader.copy = simdjson::padded_string(base::replaceInvalidUtf8(saveJson));
    text = reader.copy;
  } else if (!roomAfter) {
    reader.copy = simdjson::padded_string(saveJson);
    text = reader.copy;
  }
  od::document doc;
  if (auto error = reader.parser.iterate(text).get(doc)) return std::unexpected(jsonError(error));
  od::array records;
  if (doc.get_array().get(records)) return std::unexpected(notAList("not a list"));
  for (auto item : records) {
    od::value record;
    if (auto error = item.get(record)) return std::unexpected(jsonError(error));
    auto value = readRecord(record);
    if (!value) return std::unexpected(value.error());
    read.values_.push_back(*value);
  }
  // On Demand stops at the list's end; anything after it is a fault.
  if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) {
    return std::unexpected(notAList("text after the list"));
  }
  return read;
}

base::Result<SaveValues> readSaveValues(const std::string& saveJson) {
  return readSaveValues(saveJson, saveJson.capacity() - saveJson.size() >= kSaveJsonRoom);
}

base::Result<std::vector<std::string>> parseSaveJson(std::string_view saveJson) {
  auto read = readSaveValues(saveJson, false);
  if (!read) return std::unexpected(read.error());
  return std::vector<std::string>(read->values().begin(), read->values().end());
}

}  // namespace documents
