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

// One pair of the result file. A text that was not checked (its chunk
// failed, or the service gave it an empty correction) keeps itself on both
// sides and is marked "unchecked":"1"; when the job stopped asking before
// its chunk, also "stopped":"1"; when the user cancelled the check before
// its chunk, also "cancelled":"1" (the mark that tells a stopped check from
// a finished one).
struct spellResult {
  std::string OriginHTML;
  std::string HTML;
  bool unchecked = false;
  bool stopped = false;
  // The offline checker's pairs only: the HTML-escaped text the edit field
  // starts with (the corrections a user may take without reading them).
  std::optional<std::string> fill = std::nullopt;
  bool cancelled = false;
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

// The inverse of escapeHtml: its five references back to their characters;
// any other "&" stays as it is.
std::string unescapeHtml(std::string_view html);

// (text, text), escaped, so the page shows it unchanged; marked unchecked
// unless the text is empty (there is nothing to check in it).
spellResult fallbackPair(const std::string& text);
std::vector<spellResult> fallbackPairs(const std::vector<std::string>& texts);

// Whether a correction would blank its original: the original is not empty
// and the correction, without its tags, is only white space (ASCII, or
// "&nbsp;"), and not the original itself.
bool blanksOriginal(std::string_view original, std::string_view html);

// The pairs of a result file that resultJson wrote. Error: the JSON
// reader's text, or "not a result file".
[[nodiscard]] base::Result<std::vector<spellResult>> readResultPairs(std::string_view bytes);

// [{"origin_html":"...","html":"..."},...] in compact form, with
// ,"fill":"..." (a pair that has one), ,"unchecked":"1", ,"stopped":"1" and
// ,"cancelled":"1" after "html" where they apply.
std::string resultJson(const std::vector<spellResult>& pairs);

}  // namespace speller
