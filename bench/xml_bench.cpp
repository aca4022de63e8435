// Throughput of the Premiere document road on a generated 20 MB export with
// thousands of text generators: normalise, read, collect the eligible texts,
// write and post-process, as MB/s of the upload, beside expat alone parsing
// the same bytes in the same run. Budget: the whole road at least a quarter
// of expat's bare speed. Today's save and the keep form's save of the same
// values run beside each other.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

#include "documents/keep_form.h"
#include "documents/premiere.h"

namespace {

constexpr size_t kTargetBytes = 20 * 1024 * 1024;

std::string parameter(const std::string& id, const std::string& name, const std::string& value) {
  return "              <parameter authoringApp=\"PremierePro\">\n"
         "                <parameterid>" + id + "</parameterid>\n"
         "                <name>" + name + "</name>\n"
         "                <valuemin>0</valuemin>\n"
         "                <valuemax>100</valuemax>\n"
         "                <value>" + value + "</value>\n"
         "              </parameter>\n";
}

std::string generator(size_t n) {
  std::string start = std::to_string(n * 90);
  return "          <generatoritem id=\"generatoritem-" + std::to_string(n) + "\">\n"
         "            <name>Outline Text</name>\n"
         "            <enabled>TRUE</enabled>\n"
         "            <duration>3600</duration>\n"
         "            <rate>\n"
         "              <timebase>30</timebase>\n"
         "              <ntsc>TRUE</ntsc>\n"
         "            </rate>\n"
         "            <start>" + start + "</start>\n"
         "            <end>" + std::to_string(n * 90 + 80) + "</end>\n"
         "            <in>0</in>\n"
         "            <out>80</out>\n"
         "            <alphatype>black</alphatype>\n"
         "            <effect>\n"
         "              <name>Outline Text</name>\n"
         "              <effectid>Outline Text</effectid>\n"
         "              <effectcategory>Text</effectcategory>\n"
         "              <effecttype>generator</effecttype>\n"
         "              <mediatype>video</mediatype>\n" +
         parameter("str", "Text",
                   "\xEC\x9E\x90\xEB\xA7\x89 " + std::to_string(n) +
                       " &amp; \xEB\x91\x90 \xEC\xA4\x84&#13;\xEB\x91\x98\xEC\xA7\xB8 "
                       "\xEC\xA4\x84 &lt;i&gt;") +
         parameter("fontname", "Font", "Malgun Gothic") +
         parameter("fontstyle", "Style", "1") + parameter("fontsize", "Size", "36") +
         parameter("origin", "Origin", "<horiz>0</horiz><vert>0.4</vert>") +
         parameter("fontcolor", "Font Color",
                   "<alpha>255</alpha><red>255</red><green>255</green><blue>255</blue>") +
         parameter("linewidth", "Outline Width", "2") +
         "            </effect>\n"
         "            <sourcetrack>\n"
         "              <mediatype>video</mediatype>\n"
         "            </sourcetrack>\n"
         "          </generatoritem>\n";
}

const std::string& premiereExport() {
  static const std::string text = [] {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
        "  <sequence id=\"sequence-1\">\n    <name>Film</name>\n    <media>\n      <video>\n"
        "        <track>\n";
    for (size_t n = 0; out.size() < kTargetBytes; ++n) out += generator(n);
    out += "        </track>\n      </video>\n    </media>\n  </sequence>\n</xmeml>\n";
    return out;
  }();
  return text;
}

void BM_ExpatAlone(benchmark::State& state) {
  const std::string& text = premiereExport();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) ==
              XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!ok) state.SkipWithError("expat refused the export");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PremiereRead(benchmark::State& state) {
  const std::string& text = premiereExport();
  for (auto _ : state) {
    auto doc = documents::readPremiereXML(documents::removePremiereXMLIndent(text));
    if (!doc) state.SkipWithError(doc.error().message.c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// What an upload and a save do with the document together.
void BM_PremiereReadCollectWrite(benchmark::State& state) {
  const std::string& text = premiereExport();
  size_t texts = 0;
  for (auto _ : state) {
    auto doc = documents::readPremiereXML(documents::removePremiereXMLIndent(text));
    if (!doc) {
      state.SkipWithError(doc.error().message.c_str());
      break;
    }
    std::vector<std::string> collected;
    for (const std::string* t : documents::premiereEligibleTexts(*doc)) collected.push_back(*t);
    texts = collected.size();
    auto content = documents::replacePremiereXMLSpecialCharacter(documents::writePremiereXML(*doc));
    if (!content) state.SkipWithError(content.error().message.c_str());
    benchmark::DoNotOptimize(content);
  }
  state.counters["texts"] = static_cast<double>(texts);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A save's values: the keep form's texts, every tenth changed. Today's save
// gets the same number of values.
const std::vector<std::string>& premiereValues() {
  static const std::vector<std::string> values = [] {
    std::vector<std::string> v = *documents::keepPremiereTexts(premiereExport());
    for (size_t i = 0; i < v.size(); i += 10) v[i] += " 고침";
    return v;
  }();
  return values;
}

// Today's save without its file: read, put the values in, write, post-process.
void BM_PremiereSave(benchmark::State& state) {
  const std::string& text = premiereExport();
  for (auto _ : state) {
    auto doc = documents::readPremiereXML(documents::removePremiereXMLIndent(text));
    if (!doc) {
      state.SkipWithError(doc.error().message.c_str());
      break;
    }
    auto places = documents::premiereEligibleTexts(*doc);
    for (size_t i = 0; i < places.size() && i < premiereValues().size(); ++i)
      *places[i] = premiereValues()[i];
    auto content = documents::replacePremiereXMLSpecialCharacter(documents::writePremiereXML(*doc));
    benchmark::DoNotOptimize(content);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PremiereKeepSave(benchmark::State& state) {
  const std::string& text = premiereExport();
  for (auto _ : state) {
    auto copy = documents::keepPremiere(text, premiereValues());
    if (!copy) state.SkipWithError(copy.error().message.c_str());
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ExpatAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremiereRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremiereReadCollectWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremiereSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremiereKeepSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
