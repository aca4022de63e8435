// Fuzz target: the names and headers that come with requests. A reduced
// name is a plain name within the work folder; a split name joins back; a
// cleaned path is canonical and escapes back to itself; the Host and Origin
// checks let through the page's own requests and nothing cross-site.
#include <fuzzer/FuzzedDataProvider.h>
#include <httplib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string>

#include "base/text.h"
#include "server/guard.h"
#include "server/names.h"

namespace {

// Aborts, naming the line of the property that failed.
void check(bool ok, std::source_location at = std::source_location::current()) {
  if (ok) return;
  std::fprintf(stderr, "property at line %u does not hold\n", static_cast<unsigned>(at.line()));
  std::abort();
}

void names(const std::string& name) {
  if (auto reduced = server::reduceName(name)) {
    check(!reduced->empty() && *reduced != "." && *reduced != "..");
    check(reduced->find_first_of(std::string("/\\\0", 3)) == std::string::npos);
    check(name.find(*reduced) != std::string::npos);
  } else {
    // Refused for its last element alone: a letter more makes it a name.
    auto longer = server::reduceName(name + "x");
    check(name.find('\0') != std::string::npos || (longer && longer->ends_with('x')));
  }
  if (auto split = server::splitFilename(name)) {
    check(split->base + "." + split->extension == name && split->extension.find('.') == std::string::npos);
  } else {
    check(name.find('.') == std::string::npos);
  }
}

void paths(const std::string& path) {
  const std::string clean = server::cleanPath(path);
  check(clean.starts_with('/') && clean.find("//") == std::string::npos);
  check(clean.find("/./") == std::string::npos && clean.find("/../") == std::string::npos);
  check(!clean.ends_with("/.") && !clean.ends_with("/.."));
  check(server::cleanPath(clean) == clean);
  const std::string escaped = server::escapePath(clean);
  check(httplib::detail::decode_url(escaped, false) == clean);
  for (unsigned char c : escaped) check(c > 0x20 && c < 0x7F && c != '?' && c != '#' && c != '"' && c != '\\');
}

void headers(FuzzedDataProvider& in, int port) {
  const std::string suffix = ":" + std::to_string(port);
  httplib::Request req;
  req.remote_addr = in.ConsumeBool() ? "127.0.0.1" : in.ConsumeRandomLengthString(20);
  req.path = in.ConsumeBool() ? "/shutdown" : in.ConsumeRandomLengthString(20);
  for (int i = in.ConsumeIntegralInRange(0, 6); i > 0; --i) {
    static const char* const kNames[] = {"Host", "Origin", "Sec-Fetch-Site", "X-Requested-With", "origin"};
    req.headers.emplace(kNames[in.ConsumeIntegralInRange(0, 4)], in.ConsumeRandomLengthString(40));
  }
  const std::string host = req.get_header_value("Host");
  const bool ownHost = base::toLowerAscii(host) == "127.0.0.1" + suffix || base::toLowerAscii(host) == "localhost" + suffix;
  check(server::hostAllowed(req, port) == (ownHost && req.get_header_value_count("Host") == 1));
  const bool allowed = server::accessAllowed(req, port);
  if (allowed) {
    check(req.remote_addr.starts_with("127.0.0.1"));
    const std::string site = base::toLowerAscii(req.get_header_value("Sec-Fetch-Site"));
    check(site != "cross-site" && site != "same-site");
    if (req.has_header("Origin")) {
      const std::string origin = base::toLowerAscii(req.get_header_value("Origin"));
      check(origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix);
    }
  }
  // The page's own request to an acting endpoint passes, whatever the port.
  httplib::Request own;
  own.remote_addr = "127.0.0.1";
  own.path = "/shutdown";
  own.set_header("Host", "localhost" + suffix);
  own.set_header("Origin", "http://LOCALHOST" + suffix);
  own.set_header("Sec-Fetch-Site", "same-origin");
  own.set_header("X-Requested-With", "XMLHttpRequest");
  check(server::hostAllowed(own, port) && server::accessAllowed(own, port));
  httplib::Response res;
  check(server::clientIsLocalHost(res, req, port) == allowed && (allowed || res.status == 403));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int port = in.ConsumeIntegralInRange(1, 65535);
  names(in.ConsumeRandomLengthString(256));
  paths(in.ConsumeRandomLengthString(256));
  headers(in, port);
  return 0;
}
