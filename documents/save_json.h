// The list of edited values that a save brings: a JSON array with one record
// per eligible text, each {"idx":<integer>,"value":<string>}. Only the values
// are used; record i belongs to eligible text i.
//
// Keys match without regard to ASCII letter case, unknown keys are ignored, a
// missing or null key leaves its field empty, and a later duplicate key wins.
// Bytes that are not valid UTF-8 become U+FFFD before parsing.
// Pure functions; safe from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace documents {

// The spare bytes after a JSON text's content that let readSaveValues read
// the text where it lies instead of copying it.
inline constexpr size_t kSaveJsonRoom = 64;

// The values of a save as views: into the JSON text itself where a value
// has no escapes, else into a buffer that this object owns. The text given to
// readSaveValues must outlive them.
class SaveValues {
 public:
  SaveValues();
  SaveValues(SaveValues&&) noexcept;
  SaveValues& operator=(SaveValues&&) noexcept;
  ~SaveValues();

  const std::vector<std::string_view>& values() const { return values_; }

 private:
  struct Reader;
  friend base::Result<SaveValues> readSaveValues(std::string_view, bool);
  std::unique_ptr<Reader> reader_;
  std::vector<std::string_view> values_;
};

// The values in list order. kInvalidInput when the text is not such a list
// (not JSON, not an array, a record that is not an object, an "idx" that is
// not an integer, a "value" that is not a string). With roomAfter the
// kSaveJsonRoom bytes after the text are readable memory (a string's spare
// capacity) and the text is read in place.
[[nodiscard]] base::Result<SaveValues> readSaveValues(std::string_view saveJson,
                                                      bool roomAfter);

// readSaveValues for a string, in place when its capacity leaves the room.
[[nodiscard]] base::Result<SaveValues> readSaveValues(const std::string& saveJson);

// The values as strings of their own.
[[nodiscard]] base::Result<std::vector<std::string>> parseSaveJson(std::string_view saveJson);

}  // namespace documents
