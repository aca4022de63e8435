// Client for the outside spell-checker service: the passport key from the
// portal's search page, and one spell-check request per chunk.
//
// Every request goes out on its own easy handle with the same seven headers
// in the same order (each once) plus a referer, follows up to 10 redirects,
// honours the usual proxy variables, and gives up after 10 s without a
// connection or 30 s in all (ServiceSettings). Replies are used whatever
// their status; a body is unpacked only when its first content-encoding
// value is exactly "gzip".
//
// Thread-safety: all functions may run on several threads at once. They
// share the request stamps (stamps.h, under their lock) and a pool of open
// connections; no cookies are kept.
//
// Errors: a request that cannot be made or runs out of time returns libcurl's
// text; the other texts are those of each function below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "speller/gzip.h"

namespace speller {

// The 40 bytes after the first "passportKey=" of the search page. Takes the
// next turn of the portal's pace (job_pace.h) first.
// Errors: "html string is empty" (empty body, or a gzip body that does not
// unpack), "passportKey not found" (no marker, or fewer than 40 bytes after).
[[nodiscard]] base::Result<std::string> getPassportKey();

struct SpellReply {
  std::string body;          // unpacked when it came as gzip; may be empty
  std::string callbackName;  // the name this request was sent with
  int64_t serial = 0;        // the value of "_" it was sent with
  long status = 0;           // the reply's status code, not looked at here
};

// Sends one chunk. Takes the callback name and the serial (counting the
// serial up) from the request stamps; the caller keeps the pace (job_pace.h).
// Errors: kInvalidInput "response decode falied " when the body is not read
// whole or a gzip body does not unpack; the request's error otherwise.
[[nodiscard]] base::Result<SpellReply> getSpellCheck(std::string_view chunk,
                                                     std::string_view passportKey);

// The chunk as a query component: ASCII letters, digits and "-_.~" stay, a
// blank becomes "+", every other byte "%XX" with upper-case hex.
std::string escapeQueryComponent(std::string_view text);

// "passportKey=...&_callback=...&q=...&where=nexearch&color_blindness=0&_=N",
// with the chunk escaped and the key and name as they are.
std::string spellCheckQuery(std::string_view passportKey, std::string_view callbackName,
                            std::string_view chunk, int64_t serial);

}  // namespace speller
