// One GET request to the outside service with libcurl, as the client makes
// it: the browser-like header set in a fixed order, a referer, the time
// limits of ServiceSettings, redirects (up to 10) and the extra CA bundle.
// libcurl is loaded (curl_library.h) and set up at the first request, not at
// start-up.
//
// Thread-safety: any number of requests may run at once; they share a pool
// of open connections (guarded by the share handle's own locks) and nothing
// else.
#pragma once

#include <string>

#include "base/error.h"

namespace speller {

struct HttpReply {
  std::string body;             // as it came, never unpacked
  std::string contentEncoding;  // first value of content-encoding, or ""
  long status = 0;              // the final reply's status code
};

// Errors: libcurl's text for a request that cannot be made, fails on the way
// or runs out of time, with kTimeout for a time-out, kUnavailable for a
// connection that was refused, hung up on or could not be made, kNetwork
// otherwise; the CA file's read error; kNetwork "cannot load libcurl.so.4: ..."
// when libcurl is missing. A body that is not read
// because it passes 64 MiB gives kInvalidInput "reply too large".
[[nodiscard]] base::Result<HttpReply> httpGet(const std::string& url, const std::string& referer);

}  // namespace speller
