#include "documents/cues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <set>

#include "documents/finalcut.h"
#include "documents/premiere.h"
#include "documents/smi.h"
#include "documents/srt.h"

namespace documents {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool readInt(std::string_view text, int64_t& value) {
  text = trim(text);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The value of the Start attribute of a sync tag, any case, quoted or not.
std::string smiSyncStart(std::string_view tag) {
  for (size_t i = 0; i + 5 < tag.size(); ++i) {
    std::string_view name = tag.substr(i, 5);
    bool match = true;
    for (size_t k = 0; k < 5; ++k) {
      if ((name[k] | 0x20) != "start"[k]) match = false;
    }
    if (!match) continue;
    size_t j = i + 5;
    while (j < tag.size() && tag[j] == ' ') ++j;
    if (j >= tag.size() || tag[j] != '=') continue;
    ++j;
    while (j < tag.size() && (tag[j] == ' ' || tag[j] == '"' || tag[j] == '\'')) ++j;
    size_t k = j;
    while (k < tag.size() && tag[k] >= '0' && tag[k] <= '9') ++k;
    int64_t ms = 0;
    if (k > j && readInt(tag.substr(j, k - j), ms)) return millisecondClock(ms);
    return {};
  }
  return {};
}

std::string millisecondClock(int64_t ms) {
  if (ms < 0) return {};
  char out[96];
  std::snprintf(out, sizeof out, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3'600'000),
                static_cast<long long>(ms / 60'000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return out;
}

std::string_view trimmedCue(std::string_view field) { return trim(field); }

namespace {

// "1001/30000s", "2s", "0s" as a fraction of a second; false when it is not one.
bool readRationalSeconds(std::string_view text, int64_t& num, int64_t& den) {
  text = trim(text);
  if (!text.ends_with('s')) return false;
  text.remove_suffix(1);
  const size_t slash = text.find('/');
  den = 1;
  if (slash == std::string_view::npos) return readInt(text, num);
  return readInt(text.substr(0, slash), num) && readInt(text.substr(slash + 1), den) && den > 0;
}

}  // namespace

std::string frameTimecode(int64_t frames, int64_t fps) {
  if (frames < 0 || fps <= 0) return {};
  const int64_t seconds = frames / fps;
  char out[96];
  std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                static_cast<long long>(frames % fps));
  return out;
}

base::Result<std::vector<Cue>> srtCues(std::string_view utf8Text) {
  auto doc = newSRTParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  std::vector<Cue> cues;
  for (const auto& sub : doc->subs) {
    std::string_view time = sub.Tline;
    const size_t arrow = time.find("-->");
    // An entry without an index line is known by its place.
    cues.push_back({sub.Idx.empty() ? std::to_string(cues.size() + 1) : std::string(trim(sub.Idx)),
                    arrow == std::string_view::npos ? std::string() : std::string(trim(time.substr(0, arrow)))});
  }
  return cues;
}

base::Result<std::vector<Cue>> smiCues(std::string_view utf8Text) {
  auto doc = newSMIParser(utf8Text);
  if (!doc) return std::unexpected(doc.error());
  std::vector<Cue> cues;
  for (const auto& sub : doc->subs) {
    if (!sub.eligible()) continue;
    cues.push_back({std::to_string(cues.size() + 1), smiSyncStart(sub.Sync)});
  }
  return cues;
}

base::Result<std::vector<Cue>> premiereCues(std::string_view utf8Text) {
  auto doc = readPremiereXML(removePremiereXMLIndent(utf8Text));
  if (!doc) return std::unexpected(doc.error());
  const std::vector<std::string*> eligible = premiereEligibleTexts(*doc);
  const std::set<const std::string*> places(eligible.begin(), eligible.end());
  std::vector<Cue> cues;
  for (const auto& track : doc->Sequence.Media.Video.Track) {
    for (const auto& item : track.Generatoritem) {
      int64_t start = -1, timebase = 0;
      const bool timed = readInt(item.Start, start) && readInt(item.Rate.Timebase, timebase);
      for (const auto& parameter : item.Effect.Parameter) {
        if (!places.contains(&parameter.Value.Text)) continue;
        cues.push_back({std::to_string(cues.size() + 1), timed ? frameTimecode(start, timebase) : ""});
      }
    }
  }
  return cues;
}

base::Result<std::vector<Cue>> finalcutCues(std::string_view utf8Text) {
  auto doc = readFinalcutXML(removeFinalcutXMLIndent(utf8Text));
  if (!doc) return std::unexpected(doc.error());
  const std::vector<std::string*> eligible = finalcutEligibleTexts(*doc);
  const std::set<const std::string*> places(eligible.begin(), eligible.end());
  int64_t frameNum = 0, frameDen = 0;
  const bool framed = readRationalSeconds(doc->Resources.Format.FrameDuration, frameNum, frameDen) && frameNum > 0;
  const int64_t fps = framed ? std::llround(static_cast<double>(frameDen) / static_cast<double>(frameNum)) : 0;
  std::vector<Cue> cues;
  for (const auto& clip : doc->Library.Event.Project.Sequence.Spine.AssetClip) {
    if (!places.contains(&clip.Title.Text.TextStyle.Text)) continue;
    int64_t num = 0, den = 1;
    std::string start;
    if (fps > 0 && readRationalSeconds(clip.Offset, num, den)) {
      start = frameTimecode(static_cast<int64_t>(std::floor(static_cast<double>(num) * fps / den + 1e-9)), fps);
    }
    cues.push_back({std::to_string(cues.size() + 1), start});
  }
  return cues;
}

}  // namespace documents
