#include "documents/save_json.h"

#include <gtest/gtest.h>

namespace documents {
namespace {

TEST(SaveJsonTest, ReadsTheValuesInOrder) {
  struct Case {
    std::string json;
    std::vector<std::string> values;
  } cases[] = {
      {R"([{"idx":0,"value":"안녕↵하세요"},{"idx":0,"value":"<b>x</b>"}])",
       {"안녕↵하세요", "<b>x</b>"}},
      {"[]", {}},
      {R"([{"VALUE":"a","Idx":-3}])", {"a"}},
      {R"([{"idx":0}])", {""}},
      {R"([{"value":null},null,{"other":[1,2]}])", {"", "", ""}},
      {R"([{"value":"a","value":"b"}])", {"b"}},
      {R"([{"value":"\u003c\n"}])", {"<\n"}},
      {"[{\"value\":\"a\xFF\"}]", {"a\xEF\xBF\xBD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto got = parseSaveJson(c.json);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    EXPECT_EQ(*got, c.values);
  }
}

TEST(SaveJsonTest, RefusesWhatIsNoSuchList) {
  for (const char* json :
       {"", "null", "{}", R"({"value":"a"})", "[1]", R"(["a"])", R"([{"value":1}])",
        R"([{"idx":"0","value":"a"}])", R"([{"idx":1.5,"value":"a"}])",
        R"([{"idx":18446744073709551615,"value":"a"}])", R"([{"value":"a"}] x)",
        "[{\"value\":\"a\"}", R"([{"value":"a"}]] [)", R"([{"value":"a"}],[])",
        R"([{"other":[1,,2],"value":"a"}])", R"([{"other":{"k":tru},"value":"a"}])",
        R"([{"other":01}])", R"([nul])", R"([{"value":"\ud800"}])", "[{\"value\":\"a\x01\"}]"}) {
    SCOPED_TRACE(json);
    auto got = parseSaveJson(json);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().code, base::ErrorCode::kInvalidInput);
  }
}

// The server's way: a text with room after it is read where it lies, its
// unescaped values are views of it, and the values are those of the copy.
TEST(SaveJsonTest, ReadsATextWithRoomInPlace) {
  std::string json = R"([{"idx":0,"value":"안녕↵하세요"} , {"value":"a\"b"},{"value":""},null])";
  json.reserve(json.size() + kSaveJsonRoom);
  const auto inside = [&](std::string_view value) {
    return value.data() >= json.data() && value.data() + value.size() <= json.data() + json.size();
  };
  auto read = readSaveValues(json);
  ASSERT_TRUE(read.has_value()) << read.error().message;
  EXPECT_EQ(read->values(), (std::vector<std::string_view>{"안녕↵하세요", "a\"b", "", ""}));
  EXPECT_TRUE(inside(read->values()[0]));
  EXPECT_FALSE(inside(read->values()[1]));
  auto copied = readSaveValues(std::string_view(json), false);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->values(), read->values());
  EXPECT_FALSE(inside(copied->values()[0]));

  std::string invalid = "[{\"value\":\"a\xFF\"}]";
  invalid.reserve(invalid.size() + kSaveJsonRoom);
  auto repaired = readSaveValues(invalid);
  ASSERT_TRUE(repaired.has_value());
  EXPECT_EQ(repaired->values(), (std::vector<std::string_view>{"a\xEF\xBF\xBD"}));
  std::string bad = R"([{"value":1}])";
  bad.reserve(bad.size() + kSaveJsonRoom);
  EXPECT_EQ(readSaveValues(bad).error().code, base::ErrorCode::kInvalidInput);
}

}  // namespace
}  // namespace documents
