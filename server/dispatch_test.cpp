#include "server/dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "documents/reading_error.h"
#include "server/form.h"
#include "server/reading_reason.h"
#include "server/test_server.h"
#include "speller/portal_checker.h"

namespace server {
namespace {

TEST(DispatchTest, WorkTypesAreExactAndNameTheOutput) {
  struct Case {
    std::string workType, base, output;
  } cases[] = {
      {"srt", "movie.final", "movie.final_checked.srt"},
      {"srt", "", "_checked.srt"},
      {"smi", "movie", "movie_checked.smi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workType + " " + c.base);
    const DocumentKind* kind = findDocumentKind(c.workType);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(outputName(*kind, c.base), c.output);
  }
  for (const char* none : {"", "SRT", "srt ", "sr", "txt"}) {
    EXPECT_EQ(findDocumentKind(none), nullptr) << none;
  }
}

TEST(DispatchTest, AnUploadThatGivesNoTextsStartsNoJobAndSaysWhy) {
  const DocumentKind* srt = findDocumentKind("srt");
  ASSERT_NE(srt, nullptr);
  auto unreadable = checkableTexts(*srt, "1");
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(documents::readingErrorOf(unreadable.error()), documents::ReadingError::kSrtTimeLine);
  const DocumentKind* smi = findDocumentKind("smi");
  ASSERT_NE(smi, nullptr);
  auto none = checkableTexts(*smi, "<BODY>no blocks</BODY>");
  ASSERT_FALSE(none);
  EXPECT_EQ(documents::readingErrorOf(none.error()), documents::ReadingError::kNoEligibleTexts);
}

TEST(DispatchTest, SaveRepliesAreTheSpecifiedMaps) {
  EXPECT_EQ(saveOkReply("m_checked.srt"),
            (std::map<std::string, std::string>{{"filename", "m_checked.srt"}, {"result", "OK"}}));
  EXPECT_EQ(saveErrReply(), (std::map<std::string, std::string>{{"result", "ERR"}}));
  EXPECT_EQ(saveOkReply("m_checked.srt", true),
            (std::map<std::string, std::string>{
                {"encoding", "utf-8"}, {"filename", "m_checked.srt"}, {"result", "OK"}}));
}

TEST(DispatchTest, TheKeepFieldChoosesTheFormOfTheSave) {
  TestServer s;
  const std::string upload = "1\n00:00:01,000 --> 00:00:02,000\n<i>old</i> word\n";
  std::ofstream(s.work() / "m.srt", std::ios::binary) << upload;
  auto c = s.client();
  const std::string form = "fname=m.srt&workType=srt&saveData=%5B%7B%22value%22%3A%22new%20word%22%7D%5D";
  const auto checked = [&] {
    std::ifstream in(s.work() / "m_checked.srt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    std::string field, body, copy;
  } cases[] = {
      {"&keep=1", R"({"filename":"m_checked.srt","result":"OK"})",
       "1\n00:00:01,000 --> 00:00:02,000\n<i>new</i> word\n"},
      {"&keep=%F0%9F%98%80", R"({"filename":"m_checked.srt","result":"OK"})",
       "1\r\n00:00:01,000 --> 00:00:02,000\r\nnew word\r\n\r\n"},
      {"", R"({"filename":"m_checked.srt","result":"OK"})",
       "1\r\n00:00:01,000 --> 00:00:02,000\r\nnew word\r\n\r\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    auto res = c.Post("/saveData", form + k.field, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, k.body);
    EXPECT_EQ(checked(), k.copy);
  }
  // A new character the upload's encoding cannot hold: the reply says so.
  std::ofstream(s.work() / "m.srt", std::ios::binary) << "1\n00:00:01,000 --> 00:00:02,000\n\xBE\xC8\n";
  auto changed = c.Post("/saveData", "fname=m.srt&workType=srt&keep=1&saveData=%5B%7B%22value%22%3A%22%F0%9F%98%80%22%7D%5D",
                        "application/x-www-form-urlencoded");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->body, R"({"encoding":"utf-8","filename":"m_checked.srt","result":"OK"})");
  EXPECT_EQ(checked(), "\xEF\xBB\xBF" "1\n00:00:01,000 --> 00:00:02,000\n\xF0\x9F\x98\x80\n");
  auto missing = c.Post("/saveData", "fname=none.srt&workType=srt&keep=1&saveData=%5B%5D",
                        "application/x-www-form-urlencoded");
  EXPECT_EQ(missing->body, R"({"result":"ERR"})");
  // Bytes that no encoding reads are never written anew: the save is
  // refused with the reason, and no copy is written.
  std::filesystem::remove(s.work() / "m_checked.srt");
  std::ofstream(s.work() / "m.srt", std::ios::binary) << "1\n00:00:01,000 --> 00:00:02,000\n\xBE\xC8\x80\n";
  auto refused = c.Post("/saveData", "fname=m.srt&workType=srt&keep=1&saveData=%5B%7B%22value%22%3A%22%F0%9F%98%80%22%7D%5D",
                        "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  auto reply = nlohmann::json::parse(refused->body);
  EXPECT_EQ(reply["result"], "ERR");
  EXPECT_EQ(reply["ERROR"], readingReason(documents::readingError(documents::ReadingError::kUndecodedBytes)));
  EXPECT_FALSE(std::filesystem::exists(s.work() / "m_checked.srt"));
}

TEST(DispatchTest, SaveKeepsOnlyTheLastPathElementOfTheName) {
  TestServer s;
  std::ofstream(s.work() / "movie.final.srt") << "1\n00:00:01,000 --> 00:00:02,000\nold\n";
  auto c = s.client();
  auto res = c.Post("/saveData",
                    "fname=C%3A%5Cclips%5Cmovie.final.srt&workType=srt&saveData=%5B%7B%22idx%22%3A0%2C%22value%22%3A%22new%22%7D%5D",
                    "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, R"({"filename":"movie.final_checked.srt","result":"OK"})");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_TRUE(std::filesystem::exists(s.work() / "movie.final_checked.srt"));

  auto missing = c.Post("/saveData", "fname=none.srt&workType=srt&saveData=%5B%5D", "application/x-www-form-urlencoded");
  EXPECT_EQ(missing->body, R"({"result":"ERR"})");
  auto badName = c.Post("/saveData", "fname=..&workType=srt&saveData=%5B%5D", "application/x-www-form-urlencoded");
  EXPECT_EQ(badName->body, R"({"result":"ERR"})");
}

// The page posts the edited values as a JSON body, the other fields in the
// query; the form with the field "saveData" stays. Both give the same reply
// and the same file, byte for byte, in both forms of the save.
TEST(SaveDataTest, AJsonBodySavesAsTheFormDoes) {
  TestServer s;
  const std::string upload = "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>옛</i> 말\r\n\r\n"
                             "2\r\n00:00:03,000 --> 00:00:04,000\r\n둘\r\n셋\r\n\r\n";
  std::ofstream(s.work() / "m.srt", std::ios::binary) << upload;
  auto c = s.client();
  const auto checked = [&] {
    std::ifstream in(s.work() / "m_checked.srt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto urlEncoded = [](const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'%', kHex[ch >> 4], kHex[ch & 15]};
    }
    return out;
  };
  const std::string json = R"([{"idx":0,"value":"새 \"말\"\u0021"},{"idx":1,"value":"둘↵넷"}])";
  for (const std::string keep : {"", "&keep=1"}) {
    SCOPED_TRACE(keep);
    std::filesystem::remove(s.work() / "m_checked.srt");
    auto form = c.Post("/saveData", "fname=m.srt&workType=srt" + keep + "&saveData=" + urlEncoded(json),
                       "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    const std::string fromForm = checked();
    EXPECT_NE(fromForm, upload);
    std::filesystem::remove(s.work() / "m_checked.srt");
    for (const char* type : {"application/json", "Application/JSON; charset=UTF-8"}) {
      auto body = c.Post("/saveData?fname=m.srt&workType=srt" + keep, json, type);
      ASSERT_TRUE(body);
      EXPECT_EQ(body->body, form->body);
      EXPECT_EQ(body->get_header_value("Content-Type"), form->get_header_value("Content-Type"));
      EXPECT_EQ(checked(), fromForm);
    }
  }
  EXPECT_EQ(checked(), "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>새</i> \"말\"!\r\n\r\n"
                       "2\r\n00:00:03,000 --> 00:00:04,000\r\n둘\r\n넷\r\n\r\n");
}

// A JSON body that is no save list, one of another type and one over the
// field limit get the reply of a bad "saveData" field, and nothing is written.
TEST(SaveDataTest, ABadJsonBodyGetsTheBadSaveDataReply) {
  TestServer s;
  std::ofstream(s.work() / "m.srt", std::ios::binary) << "1\n00:00:01,000 --> 00:00:02,000\nold\n";
  auto c = s.client();
  auto badForm = c.Post("/saveData", "fname=m.srt&workType=srt&saveData=%5B%7B", "application/x-www-form-urlencoded");
  ASSERT_TRUE(badForm);
  EXPECT_EQ(badForm->body, R"({"result":"ERR"})");
  const std::string overCap = "[{\"value\":\"" + std::string(kMaxFields, 'a') + "\"}]";
  struct Case {
    std::string body, type;
  } cases[] = {
      {"[{", "application/json"},
      {"{\"value\":\"a\"}", "application/json"},
      {"", "application/json"},
      {R"([{"value":"new"}])", "text/plain"},
      {R"([{"value":"new"}])", "application/jsonx"},
      {overCap, "application/json"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.body.substr(0, 20) + " " + k.type);
    auto res = c.Post("/saveData?fname=m.srt&workType=srt", k.body, k.type);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, badForm->body);
    EXPECT_FALSE(std::filesystem::exists(s.work() / "m_checked.srt"));
  }
  EXPECT_EQ(c.Post("/saveData?fname=m.srt&workType=srt", R"([{"value":"new"}])", "application/json")->body,
            R"({"filename":"m_checked.srt","result":"OK"})");
}

}  // namespace
}  // namespace server
