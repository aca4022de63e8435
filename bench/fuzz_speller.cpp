// Fuzz target: the speller's readers of outside input, one per selector
// value (the input's last byte):
//   0 the spell reply: unwrap, decode and pairing, with round trips;
//   1 pairing of texts, HTML escapes and the result file's round trip;
//   2 chunking: every text in one chunk, in order, under the size rule;
//   3 the client's use of a reply: the passport key and a spell reply body,
//     plain or gzip;
//   4 gzip: arbitrary bytes, and the input packed in one or two members.
#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "base/utf8.h"
#include "bench/fuzz_speller_stubs.h"
#include "speller/chunking.h"
#include "speller/client.h"
#include "speller/gzip.h"
#include "speller/spell_reply.h"

namespace {

// Aborts, naming the line of the property that failed.
void check(bool ok, std::source_location at = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "property at line %u does not hold\n", static_cast<unsigned>(at.line()));
  std::abort();
}

std::string gzip(const std::string& data, int level) {
  z_stream zs{};
  check(deflateInit2(&zs, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  check(deflate(&zs, Z_FINISH) == Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::vector<std::string> someTexts(FuzzedDataProvider& in, size_t most) {
  std::vector<std::string> texts;
  while (in.remaining_bytes() > 0 && texts.size() < most) texts.push_back(in.ConsumeRandomLengthString(400));
  return texts;
}

void spellReply(FuzzedDataProvider& in) {
  const std::string name = in.ConsumeRandomLengthString(16);
  const size_t textCount = in.ConsumeIntegralInRange<size_t>(0, 8);
  const std::string body = in.ConsumeRemainingBytesAsString();
  // Any JSON wrapped in its callback unwraps to itself, blanks after it or not.
  const std::string wrapped = name + "(" + body + ");\r\n ";
  auto unwrapped = speller::unwrapReply(wrapped, name);
  check(unwrapped && *unwrapped == body);
  auto json = speller::unwrapReply(body, name);
  if (json) check(json->data() == body.data() + name.size() + 1 && body.starts_with(name));
  auto msg = speller::decodeSpellCheckMsg(json ? *json : body);
  if (!msg) return;
  const auto& result = msg->Message.Result;
  check(base::isValidUtf8(result.OriginHTML) && base::isValidUtf8(result.HTML) &&
        base::isValidUtf8(result.NotagHTML));
  // The fields written out again read back the same.
  std::string again = "{\"message\":{\"result\":{\"errata_count\":" + std::to_string(result.ErrataCount) +
                      ",\"origin_html\":";
  base::appendJsonString(again, result.OriginHTML);
  again += ",\"html\":";
  base::appendJsonString(again, result.HTML);
  again += ",\"notag_html\":";
  base::appendJsonString(again, result.NotagHTML);
  again += "}}}";
  auto reread = speller::decodeSpellCheckMsg(again);
  check(reread && reread->Message.Result.ErrataCount == result.ErrataCount &&
        reread->Message.Result.OriginHTML == result.OriginHTML && reread->Message.Result.HTML == result.HTML &&
        reread->Message.Result.NotagHTML == result.NotagHTML);
  auto pairs = speller::pairChunk(result.OriginHTML, result.HTML, textCount);
  if (pairs) {
    check(pairs->size() == textCount);
    for (const auto& pair : *pairs) (void)speller::blanksOriginal(pair.OriginHTML, pair.HTML);
  }
}

void pairing(FuzzedDataProvider& in) {
  const std::vector<std::string> texts = someTexts(in, 32);
  for (const std::string& text : texts) check(speller::unescapeHtml(speller::escapeHtml(text)) == text);
  if (texts.empty()) return;
  // Texts joined with "<br>" as the service answers, with or without the
  // last separator (it must be there when the last text is empty).
  std::string joined;
  for (const std::string& text : texts) joined += speller::escapeHtml(text) + "<br>";
  std::string shorter = joined.substr(0, joined.size() - 4);
  for (const std::string* field : {&joined, &shorter}) {
    auto pairs = speller::pairChunk(*field, joined, texts.size());
    if (field == &shorter && texts.back().empty()) {
      check(!pairs);
      continue;
    }
    check(pairs && pairs->size() == texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      check(speller::unescapeHtml((*pairs)[i].OriginHTML) == texts[i]);
      check((*pairs)[i].HTML == (*pairs)[i].OriginHTML);
    }
    check(!speller::pairChunk(*field, joined, texts.size() + 1));
  }
  // The result file reads back as it was written.
  std::vector<speller::spellResult> pairs = speller::fallbackPairs(texts);
  for (size_t i = 0; i < pairs.size(); ++i) {
    pairs[i].OriginHTML = base::replaceInvalidUtf8(pairs[i].OriginHTML);
    pairs[i].HTML = base::replaceInvalidUtf8(texts[texts.size() - 1 - i]);
    pairs[i].stopped = i % 3 == 1;
  }
  auto back = speller::readResultPairs(speller::resultJson(pairs));
  check(back && back->size() == pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto& a = pairs[i];
    const auto& b = (*back)[i];
    check(a.OriginHTML == b.OriginHTML && a.HTML == b.HTML && a.unchecked == b.unchecked &&
          a.stopped == b.stopped);
  }
  (void)speller::readResultPairs(texts.front());
}

void chunking(FuzzedDataProvider& in) {
  const std::vector<std::string> texts = someTexts(in, 64);
  const speller::ChunkMap chunks = speller::makeChunkMap(texts);
  check(!chunks.empty() && chunks.rbegin()->first == static_cast<int>(chunks.size()) - 1);
  std::vector<std::string> all;
  for (const auto& [number, chunk] : chunks) {
    std::string text;
    for (const std::string& t : chunk.texts) text += t + "\r\n";
    check(chunk.text == text);
    check(chunk.texts.size() <= 1 || chunk.text.size() < 300);
    // A chunk closes only when the next text would not fit.
    if (auto next = chunks.find(number + 1); next != chunks.end()) {
      check(!next->second.texts.empty());
      check(chunk.text.size() + next->second.texts.front().size() + 2 >= 300);
    }
    if (number > 0) check(!chunk.texts.empty() || texts.empty());
    all.insert(all.end(), chunk.texts.begin(), chunk.texts.end());
  }
  check(all == texts);
}

void client(FuzzedDataProvider& in) {
  const bool packed = in.ConsumeBool();
  const std::string body = in.ConsumeRemainingBytesAsString();
  fuzz::nextReply = {packed ? gzip(body, 1) : body, packed ? "gzip" : "br", 200};
  // The 40 bytes after the first marker, whatever the encoding said.
  auto key = speller::getPassportKey();
  const size_t at = body.find("passportKey=");
  if (body.empty()) {
    check(!key && key.error().message == "html string is empty");
  } else if (at == std::string::npos || body.size() - at - 12 < 40) {
    check(!key && key.error().message == "passportKey not found");
  } else {
    check(key && *key == body.substr(at + 12, 40));
  }
  auto reply = speller::getSpellCheck(body, "key");
  check(reply && reply->body == body && reply->status == 200);
  // A gzip body that does not unpack is an error, not a body.
  if (packed && body.size() > 0) {
    fuzz::nextReply.body.pop_back();
    check(!speller::getSpellCheck(body, "key"));
  }
}

void unpack(FuzzedDataProvider& in) {
  const int level = in.ConsumeIntegralInRange(0, 9);
  const bool twice = in.ConsumeBool();
  const std::string data = in.ConsumeRemainingBytesAsString();
  auto any = speller::decodeGzip(data);
  if (any) {
    auto again = speller::decodeGzip(gzip(*any, 1));
    check(again && *again == *any);
  }
  std::string packed = gzip(data, level);
  if (twice) packed += gzip(data, 9 - level);
  auto back = speller::decodeGzip(packed);
  check(back && *back == (twice ? data + data : data));
  check(!speller::decodeGzip(packed.substr(0, packed.size() - 1)));
  check(!speller::decodeGzip(packed + '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: spellReply(in); break;
    case 1: pairing(in); break;
    case 2: chunking(in); break;
    case 3: client(in); break;
    default: unpack(in); break;
  }
  return 0;
}
