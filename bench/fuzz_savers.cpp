// Fuzz target: the savers' pure step fed arbitrary value lists, on a small
// document of each kind or on arbitrary bytes. Whatever the values, a valid
// document gives valid UTF-8 out; its own texts put back give the same file
// as no values at all (SRT, Premiere, Final Cut); and the saved file reads again with the same number
// of eligible texts when the values are plain text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace {

using Apply = base::Result<std::string> (*)(std::string_view, const std::vector<std::string_view>&);
using Texts = base::Result<std::vector<std::string>> (*)(std::string_view);

struct Kind {
  Apply apply;
  Texts texts;
  const char* sample;
  // Whether a text put back as it was read leaves its place as it was; an
  // SMI block's text is read without its markup, which a value replaces.
  bool ownTextsKeep;
};

const Kind kKinds[] = {
    {documents::applySrtValues, documents::srtEligibleTexts,
     "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>하나</i> 둘\r\n\r\n"
     "2\r\n00:00:03,000 --> 00:00:04,000\r\n셋\r\n넷\r\n\r\n3\n00:00:05,000 --> 00:00:06,000\n\n",
     true},
    {documents::applySmiValues, documents::smiEligibleTexts,
     "<SAMI>\r\n<HEAD><TITLE>t</TITLE></HEAD>\r\n<BODY>\r\n"
     "<SYNC Start=1000><P Class=KRCC>하나<br>둘\r\n<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n"
     "<SYNC Start=3000><P Class=KRCC><font color=\"red\">셋</font>\r\n</BODY>\r\n</SAMI>\r\n",
     false},
    {documents::applyPremiereValues, documents::premiereDocumentTexts,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\"><sequence "
     "id=\"s\"><media><video><track><generatoritem id=\"g\"><effect><parameter><parameterid>str"
     "</parameterid><name>Text</name><value>a &amp;&#13;b</value></parameter></effect>"
     "</generatoritem><generatoritem id=\"h\"><effect><parameter><parameterid>str</parameterid>"
     "<name>Text</name><value>둘</value></parameter></effect></generatoritem></track></video>"
     "</media></sequence></xmeml>\n",
     true},
    {documents::applyFinalcutValues, documents::finalcutDocumentTexts,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml version=\"1.8\"><resources><format "
     "id=\"r1\"/></resources><library><event><project name=\"p\"><sequence><spine><asset-clip "
     "name=\"c\"><title lane=\"1\"><text><text-style ref=\"t\">one\ntwo &amp; </text-style>"
     "</text><text-style-def id=\"t\"><text-style font=\"A\"/></text-style-def></title>"
     "<title><text><text-style>셋</text-style></text></title></asset-clip></spine></sequence>"
     "</project></event></library></fcpxml>\n",
     true},
};

// A value that cannot change the document's shape: not empty (an empty
// Final Cut text is not read as one), no line breaks, no markup.
bool plain(const std::string& value) {
  return !value.empty() && value.find_first_of("\r\n<>&") == std::string::npos && value.find("↵") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const Kind& kind = kKinds[in.ConsumeIntegralInRange<size_t>(0, 3)];
  const bool ownDocument = in.ConsumeBool();
  const std::string document =
      ownDocument ? base::replaceInvalidUtf8(in.ConsumeRandomLengthString(4096)) : kind.sample;
  // Values arrive from the save list, so they are valid UTF-8.
  std::vector<std::string> values;
  while (in.remaining_bytes() > 0 && values.size() < 64)
    values.push_back(base::replaceInvalidUtf8(in.ConsumeRandomLengthString(256)));

  auto texts = kind.texts(document);
  auto out = kind.apply(document, std::vector<std::string_view>(values.begin(), values.end()));
  if (!texts) return 0;
  if (!out || !base::isValidUtf8(*out)) std::abort();
  auto untouched = kind.apply(document, {});
  auto same = kind.apply(document, std::vector<std::string_view>(texts->begin(), texts->end()));
  if (!untouched || !same || (kind.ownTextsKeep && *same != *untouched)) std::abort();
  if (!ownDocument && std::ranges::all_of(values, plain)) {
    auto again = kind.texts(*out);
    if (!again || again->size() != texts->size()) std::abort();
  }
  return 0;
}
