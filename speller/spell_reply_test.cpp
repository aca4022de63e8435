#include "speller/spell_reply.h"

#include <gtest/gtest.h>

namespace speller {
namespace {

constexpr char kName[] = "jQuery16807152491007313658130_1441781237272";

TEST(UnwrapReply, TakesOffOnlyTheWrapperItWasSentWith) {
  struct Case {
    std::string body;
    std::string json;
  };
  const std::string name = kName;
  const Case cases[] = {
      {name + "({\"a\":1});", "{\"a\":1}"},
      {name + "({\"a\":1});\r\n \t", "{\"a\":1}"},
      // ");" and the callback name inside the texts stay.
      {name + "({\"t\":\"f(x); " + name + "(y);\"});", "{\"t\":\"f(x); " + name + "(y);\"}"},
      {name + "();", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto json = unwrapReply(c.body, name);
    ASSERT_TRUE(json) << json.error().message;
    EXPECT_EQ(*json, c.json);
  }
}

TEST(UnwrapReply, RefusesAReplyWithoutItsWrapper) {
  const std::string name = kName;
  const std::string cases[] = {
      "",
      "{\"a\":1}",
      name + "({\"a\":1})",
      name + "({\"a\":1});x",
      " " + name + "({\"a\":1});",
      "jQuery1_2({\"a\":1});",  // a renewed name is not this request's name
      name + "{\"a\":1});",
      name + "(",
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(unwrapReply(body, name));
  }
}

TEST(DecodeSpellCheckMsg, ReadsTheFieldsItKnows) {
  struct Case {
    std::string json;
    std::string origin;
    std::string html;
    int64_t errata;
  };
  const Case cases[] = {
      {R"({"message":{"result":{"errata_count":2,"origin_html":"a<br>","html":"b<br>","notag_html":"b"}}})",
       "a<br>", "b<br>", 2},
      {R"({"MESSAGE":{"Result":{"Origin_HTML":"a","HTML":"b","extra":[1,{}]}},"other":true})", "a",
       "b", 0},
      {R"({"message":{"result":{"html":"first","HTML":"second"}}})", "", "second", 0},
      {R"({"message":{"result":{"origin_html":null,"errata_count":null}}})", "", "", 0},
      {R"({"message":{"error":"유효한 키가 아닙니다."}})", "", "", 0},
      {R"({"message":null})", "", "", 0},
      {"null", "", "", 0},
      {"\xEF\xBB\xBF{\"message\":{\"result\":{\"html\":\"x\"}}}", "", "x", 0},
      {"{\"message\":{\"result\":{\"html\":\"a\xFF"
       "b\"}}}",
       "",
       "a\xEF\xBF\xBD"
       "b",
       0},
      {R"({"message":{"result":{"errata_count":9223372036854775807}}})", "", "", INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto msg = decodeSpellCheckMsg(c.json);
    ASSERT_TRUE(msg) << msg.error().message;
    EXPECT_EQ(msg->Message.Result.OriginHTML, c.origin);
    EXPECT_EQ(msg->Message.Result.HTML, c.html);
    EXPECT_EQ(msg->Message.Result.ErrataCount, c.errata);
  }
}

TEST(DecodeSpellCheckMsg, FailsOnBadJsonOrAWrongType) {
  const std::string cases[] = {
      "",
      "{",
      R"({"message":{}} {})",
      R"([])",
      R"("text")",
      R"({"message":"text"})",
      R"({"message":{"result":[]}})",
      R"({"message":{"result":{"errata_count":"1"}}})",
      R"({"message":{"result":{"errata_count":1.0}}})",
      R"({"message":{"result":{"errata_count":9223372036854775808}}})",
      R"({"message":{"result":{"html":5}}})",
      R"({"message":{"result":{"notag_html":{}}}})",
      R"({"message":{"result":{"ORIGIN_html":true}}})",
  };
  for (const std::string& json : cases) {
    SCOPED_TRACE(json);
    auto msg = decodeSpellCheckMsg(json);
    ASSERT_FALSE(msg);
    EXPECT_FALSE(msg.error().message.empty());
  }
}

TEST(PairChunk, PairsEveryTextWhenNoLineIsMissing) {
  struct Case {
    std::string origin;
    std::string html;
    size_t texts;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  const Case cases[] = {
      {"A<br>B<br>", "A2<br>B2<br>", 2, {{"A", "A2"}, {"B", "B2"}}},
      {"A<br>B", "A2<br>B2", 2, {{"A", "A2"}, {"B", "B2"}}},
      {"A<br>B<br>", "A2<br>B2", 2, {{"A", "A2"}, {"B", "B2"}}},
      // Empty texts keep their place.
      {"<br>B<br><br>", "<br>B2<br><br>", 3, {{"", ""}, {"B", "B2"}, {"", ""}}},
      {"<br>", "<br>", 1, {{"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin + " | " + c.html);
    auto pairs = pairChunk(c.origin, c.html, c.texts);
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), c.pairs.size());
    for (size_t i = 0; i < c.pairs.size(); ++i) {
      EXPECT_EQ((*pairs)[i].OriginHTML, c.pairs[i].first);
      EXPECT_EQ((*pairs)[i].HTML, c.pairs[i].second);
    }
  }
}

TEST(PairChunk, RefusesAChunkThatLostOrGainedALine) {
  struct Case {
    std::string origin;
    std::string html;
    size_t texts;
  };
  const Case cases[] = {
      {"A<br>B<br>C<br>", "A<br>B<br>", 3},  // html lost a line
      {"A<br>", "A<br>", 2},                 // k pieces with an empty last one: a line went missing
      {"A<br>B<br>", "A<br>", 2},
      {"A<br>B<br>C<br>", "A<br>B<br>C<br>", 2},
      {"", "", 1},  // the service's refusal carries no lines
      {"A<br><br>", "A<br><br>", 1},
      {"A", "A", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin + " | " + c.html);
    EXPECT_FALSE(pairChunk(c.origin, c.html, c.texts));
  }
}

TEST(FallbackPairs, EscapeTheTextsForTheirPlaceInHtml) {
  auto pairs = fallbackPairs({"a<b> & \"c\" 'd'", "", "안되↵요"});
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].OriginHTML, "a&lt;b&gt; &amp; &#34;c&#34; &#39;d&#39;");
  EXPECT_EQ(pairs[0].HTML, pairs[0].OriginHTML);
  EXPECT_EQ(pairs[1].OriginHTML, "");
  EXPECT_EQ(pairs[2].HTML, "안되↵요");
  EXPECT_TRUE(pairs[0].unchecked);
  EXPECT_FALSE(pairs[1].unchecked) << "an empty text has nothing to check";
  EXPECT_EQ(unescapeHtml(pairs[0].OriginHTML), "a<b> & \"c\" 'd'");
  EXPECT_EQ(unescapeHtml("&amp;lt; &nbsp; & &#35;"), "&lt; &nbsp; & &#35;");
}

TEST(BlanksOriginal, OnlyAnEmptyCorrectionOfANonEmptyText) {
  struct Case {
    const char* original;
    const char* html;
    bool blanks;
  };
  const Case cases[] = {
      {"나", "", true},
      {"나", " \t ", true},
      {"나", "<em class='red_text'></em>", true},
      {"나", "<em class='red_text'> </em>&nbsp;", true},
      {"나", "나", false},
      {"나", "<em class='red_text'>너</em>", false},
      {"나", "&lt;", false},
      {"나", "<em", false},  // not markup that closes: text
      {"", "", false},        // an empty text gives an empty pair
      {" ", " ", false},      // a blank text that stays as it is
      {"  ", " ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.original) + " | " + c.html);
    EXPECT_EQ(blanksOriginal(c.original, c.html), c.blanks);
  }
}

TEST(ResultJson, MarksUncheckedStoppedAndCancelledPairsAndReadsBack) {
  std::vector<spellResult> pairs = {{"a", "b"},
                                    {"c", "c", true},
                                    {"d", "d", true, true},
                                    {"e&amp;", "<em>f</em>", false, false, "e&amp;"},
                                    {"g", "g", true, false, std::nullopt, true}};
  const std::string json = resultJson(pairs);
  EXPECT_EQ(json,
            "[{\"origin_html\":\"a\",\"html\":\"b\"},"
            "{\"origin_html\":\"c\",\"html\":\"c\",\"unchecked\":\"1\"},"
            "{\"origin_html\":\"d\",\"html\":\"d\",\"unchecked\":\"1\",\"stopped\":\"1\"},"
            "{\"origin_html\":\"e\\u0026amp;\",\"html\":\"\\u003cem\\u003ef\\u003c/em\\u003e\","
            "\"fill\":\"e\\u0026amp;\"},"
            "{\"origin_html\":\"g\",\"html\":\"g\",\"unchecked\":\"1\",\"cancelled\":\"1\"}]");
  auto back = readResultPairs(json);
  ASSERT_TRUE(back);
  EXPECT_EQ(resultJson(*back), json);
  // Only the offline checker's pairs carry a fill, and only they read one back.
  EXPECT_FALSE((*back)[0].fill);
  EXPECT_EQ((*back)[3].fill, "e&amp;");
  for (const char* bad : {"KAVEL_RESULT_IS_EMPTY", "{}", "[1]", "[{\"html\":\"a\"}]",
                          "[{\"origin_html\":1,\"html\":\"a\"}]"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(readResultPairs(bad));
  }
}

TEST(ResultJson, IsCompactWithTheRequiredEscapes) {
  std::vector<spellResult> pairs = {
      {"안되", "<em class='red_text'>안 돼</em>"},
      {"a\"b\\c\r\n\t\x01", "\xE2\x80\xA8&\xFF"},
  };
  EXPECT_EQ(resultJson(pairs),
            "[{\"origin_html\":\"안되\",\"html\":\"\\u003cem class='red_text'\\u003e안 "
            "돼\\u003c/em\\u003e\"},{\"origin_html\":\"a\\\"b\\\\c\\r\\n\\t\\u0001\",\"html\":"
            "\"\\u2028\\u0026\\ufffd\"}]");
}

}  // namespace
}  // namespace speller
