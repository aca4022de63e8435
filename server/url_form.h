// The fields of a URL-encoded text ("a=1&b=%EC%95%88+x"), as browsers send
// forms and as the library reads a request's query:
// - fields are split at '&', then at '='; each piece loses its outer spaces
//   and tabs, and empty pieces do not count;
// - the key is the first piece and the value the last of the others, so
//   "a=b=c" gives a → c, "=b" gives b → "" and "a" gives a → "";
// - a field whose raw text repeats an earlier one's is dropped; other
//   duplicate keys are all kept, in order;
// - "%XX" is a byte, "%uXXXX" a UTF-16 unit written as UTF-8 (a surrogate
//   gives nothing), '+' a space; a '%' that starts no escape stays.
// Pure function; safe from any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace server {

void parseUrlEncoded(std::string_view text, std::multimap<std::string, std::string>& fields);

// One piece decoded as above.
std::string decodeUrlPiece(std::string_view piece);

}  // namespace server
