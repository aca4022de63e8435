// Where the spell-checker service lives and what the client trusts.
//
// The built-in hosts (kavel/config.h) are used with https unless
// loadServiceSettings finds KAVEL_SERVICE_ORIGIN, which then replaces scheme,
// host and port of all three outside addresses (search page, speller
// endpoint, home page). KAVEL_CA_FILE names a PEM bundle that is trusted in
// addition to the system's certificates. Besides these, the program reads
// only the dictionary folder of the offline checker (offline_dictionary.h).
//
// Thread-safety: the settings are set once at start-up (or by a test before
// it makes requests) and then only read; a mutex guards them all the same,
// so a test may change them between its cases.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/error.h"

namespace speller {

inline constexpr char kSearchPath[] = "/search.naver";
inline constexpr char kSearchQuery[] =
    "where=nexearch&sm=top_hty&fbm=0&ie=utf8&query="
    "%EB%A7%9E%EC%B6%A4%EB%B2%95%EA%B2%80%EC%82%AC%EA%B8%B0";
inline constexpr char kSpellerPath[] = "/p/csearch/ocontent/util/SpellerProxy";

struct ServiceSettings {
  // "https://host:port" without a path; empty means the built-in hosts.
  std::string origin;
  // PEM bundle trusted in addition to the system's; empty means none.
  std::string caFile;
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds requestTimeout{30'000};
};

// Reads KAVEL_SERVICE_ORIGIN and KAVEL_CA_FILE once; call it at start-up.
void loadServiceSettings();

// Replaces the settings (tests, benchmarks). A trailing "/" of the origin is
// dropped.
void setServiceSettings(ServiceSettings settings);

ServiceSettings serviceSettings();

// The three outside addresses under the current settings.
std::string searchPageUrl();       // with its query
std::string spellerEndpointUrl();  // without a query
std::string homePageUrl();

// The contents of the extra CA bundle: nullopt when none is set, an error
// when the file cannot be read. Read once per setting.
[[nodiscard]] base::Result<std::optional<std::string>> extraCaBundle();

}  // namespace speller
