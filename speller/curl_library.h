// libcurl, loaded when the first request needs it rather than linked: a
// program that never checks maps none of libcurl's many dependencies. The
// functions the client calls are looked up once and stay loaded until the
// process ends.
//
// Thread-safety: curlLibrary() may be called from any number of threads; the
// first call loads, the others wait for it and share the outcome.
#pragma once

#include <curl/curl.h>

#include "base/error.h"

namespace speller {

// The entry points the client uses, with libcurl's own signatures.
struct CurlLibrary {
  decltype(&::curl_global_init) globalInit;
  decltype(&::curl_version_info) versionInfo;
  decltype(&::curl_share_init) shareInit;
  decltype(&::curl_share_setopt) shareSetopt;
  decltype(&::curl_easy_init) easyInit;
  decltype(&::curl_easy_setopt) easySetopt;
  decltype(&::curl_easy_perform) easyPerform;
  decltype(&::curl_easy_getinfo) easyGetinfo;
  decltype(&::curl_easy_header) easyHeader;
  decltype(&::curl_easy_strerror) easyStrerror;
  decltype(&::curl_easy_cleanup) easyCleanup;
  decltype(&::curl_slist_append) slistAppend;
  decltype(&::curl_slist_free_all) slistFreeAll;
};

// The system's libcurl (libcurl.so.4). Errors: kNetwork "cannot load
// libcurl.so.4: ..." when it is missing or lacks one of the functions; the
// same error every later call.
[[nodiscard]] base::Result<const CurlLibrary*> curlLibrary();

// The same from the named file, loaded afresh at each call (for tests).
[[nodiscard]] base::Result<const CurlLibrary*> loadCurlLibrary(const char* file);

}  // namespace speller
