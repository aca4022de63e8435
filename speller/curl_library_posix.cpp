#include <dlfcn.h>

#include <string>

#include "speller/curl_library.h"

namespace speller {
namespace {

// One symbol into its slot; false when the library lacks it.
template <typename F>
bool bind(void* handle, const char* name, F& slot) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) return false;
  slot = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

base::Result<const CurlLibrary*> loadCurlLibrary(const char* file) {
  auto failure = [file](const char* why) {
    return base::fail(base::ErrorCode::kNetwork,
                      std::string("cannot load ") + file + ": " + (why ? why : "unknown error"));
  };
  // Never closed: connections and TLS state live in it until the end.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return failure(dlerror());
  auto* api = new CurlLibrary{};
  bool ok = bind(handle, "curl_global_init", api->globalInit) &&
            bind(handle, "curl_version_info", api->versionInfo) &&
            bind(handle, "curl_share_init", api->shareInit) &&
            bind(handle, "curl_share_setopt", api->shareSetopt) &&
            bind(handle, "curl_easy_init", api->easyInit) &&
            bind(handle, "curl_easy_setopt", api->easySetopt) &&
            bind(handle, "curl_easy_perform", api->easyPerform) &&
            bind(handle, "curl_easy_getinfo", api->easyGetinfo) &&
            bind(handle, "curl_easy_header", api->easyHeader) &&
            bind(handle, "curl_easy_strerror", api->easyStrerror) &&
            bind(handle, "curl_easy_cleanup", api->easyCleanup) &&
            bind(handle, "curl_slist_append", api->slistAppend) &&
            bind(handle, "curl_slist_free_all", api->slistFreeAll);
  if (!ok) {
    auto error = failure(dlerror());
    delete api;
    dlclose(handle);
    return error;
  }
  return api;
}

base::Result<const CurlLibrary*> curlLibrary() {
  static const base::Result<const CurlLibrary*> loaded = loadCurlLibrary("libcurl.so.4");
  return loaded;
}

}  // namespace speller
