// Reading one spell-check reply and turning it into result pairs, and the
// result file's bytes. Pure functions, thread-safe; they print nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace speller {

// The service's reply object. Unknown keys are ignored, keys match without
// regard to ASCII case (the last match in document order wins), null or a
// missing key leaves a field empty, and a value of the wrong type fails the
// whole reply.
struct spellCheckResult {
  int64_t ErrataCount = 0;
  std::string OriginHTML;
  std::string HTML;
  std::string NotagHTML;
};
struct spellCheckMessage {
  spellCheckResult Result;
};
struct spellCheckMsg {
  spellCheckMessage Message;
};

// One pair of the result file.
struct spellResult {
  std::string OriginHTML;
  std::string HTML;
};

inline constexpr char kEmptyResultMarker[] = "KAVEL_RESULT_IS_EMPTY";
inline constexpr char kPieceMismatch[] = "결과처리 오류1";

// The JSON between callbackName + "(" at the very start and ");" at the end
// (ASCII white space may follow it). Error when the reply is not wrapped so.
[[nodiscard]] base::Result<std::string_view> unwrapReply(std::string_view body,
                                                         std::string_view callbackName);

// Bytes that are not valid UTF-8 are read as U+FFFD. Error: the JSON
// reader's text, or which key had the wrong type.
[[nodiscard]] base::Result<spellCheckMsg> decodeSpellCheckMsg(std::string_view json);

// The pairs of a chunk of textCount >= 1 texts, or nullopt when a line went
// missing. Each of origin and html, split at "<br>", must give textCount + 1
// pieces with an empty last one, or textCount pieces with a non-empty last
// one. Pairs with empty sides are kept: every text gets its pair.
std::optional<std::vector<spellResult>> pairChunk(std::string_view origin, std::string_view html,
                                                  size_t textCount);

// & < > " ' as HTML character references.
std::string escapeHtml(std::string_view text);

// (text, text) for every text, escaped, so the page shows it unchanged.
std::vector<spellResult> fallbackPairs(const std::vector<std::string>& texts);

// [{"origin_html":"...","html":"..."},...] in compact form.
std::string resultJson(const std::vector<spellResult>& pairs);

}  // namespace speller
