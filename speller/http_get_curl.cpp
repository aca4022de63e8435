#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "base/file_io.h"
#include "speller/curl_library.h"
#include "speller/http_get.h"
#include "speller/service_settings.h"

namespace speller {
namespace {

// Headers 1 to 7 of every request, in the order they go out.
constexpr const char* kHeaders[] = {
    "accept: application/json, text/plain, */*",
    "accept-encoding: gzip, deflate, br",
    "accept-language: en-US,en;q=0.9,ko;q=0.8",
    "sec-fetch-mode: cors",
    "sec-fetch-site: same-origin",
    ("user-agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
     "Gecko) Chrome/117.0.0.0 Safari/537.36"),
    "x-accept-language: ko-KR",
};

// Replies are a few kilobytes; a larger body is refused rather than allowed
// to fill the memory.
constexpr size_t kMaxBodySize = 64 * 1024 * 1024;
constexpr size_t kHeadAllowance = 16 * 1024;  // the fixed headers and then some
constexpr size_t kDefaultUploadBuffer = 64 * 1024;
constexpr size_t kMaxUploadBuffer = 2 * 1024 * 1024;  // libcurl's upper bound

// The connection pool shared by all requests: keep-alive connections and
// TLS sessions are reused across handles; cookies are not shared.
class SharedPool {
 public:
  explicit SharedPool(const CurlLibrary& curl) {
    share_ = curl.shareInit();
    curl.shareSetopt(share_, CURLSHOPT_LOCKFUNC, &SharedPool::lock);
    curl.shareSetopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedPool::unlock);
    curl.shareSetopt(share_, CURLSHOPT_USERDATA, this);
    curl.shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl.shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl.shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  CURLSH* handle() const { return share_; }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SharedPool*>(self)->mutexes_[index(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SharedPool*>(self)->mutexes_[index(data)].unlock();
  }
  static size_t index(curl_lock_data data) {
    return static_cast<size_t>(data) < CURL_LOCK_DATA_LAST ? static_cast<size_t>(data) : 0;
  }

  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

// Set up at the first request; lives until the process ends (jobs may still
// run on detached threads then, so it is never torn down).
SharedPool& pool(const CurlLibrary& curl) {
  static std::once_flag once;
  static SharedPool* shared = nullptr;
  std::call_once(once, [&curl] {
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    shared = new SharedPool(curl);
  });
  return *shared;
}

// The system's bundle followed by the extra one. A CA blob takes the place
// of the default bundle file instead of adding to it, so the blob carries
// both. Built once per extra bundle.
std::shared_ptr<const std::string> trustBundle(const CurlLibrary& curl, const std::string& extra) {
  static std::mutex mutex;
  static std::string cachedExtra;                    // guarded by mutex
  static std::shared_ptr<const std::string> cached;  // guarded by mutex
  std::lock_guard lock(mutex);
  if (cached && cachedExtra == extra) return cached;
  std::string bundle;
  const char* system = curl.versionInfo(CURLVERSION_NOW)->cainfo;
  if (system != nullptr) {
    if (auto pem = base::readFile(system)) bundle = std::move(*pem) + "\n";
  }
  bundle += extra;
  cachedExtra = extra;
  cached = std::make_shared<const std::string>(std::move(bundle));
  return cached;
}

struct EasyDeleter {
  const CurlLibrary* curl;
  void operator()(CURL* h) const { curl->easyCleanup(h); }
};
struct SlistDeleter {
  const CurlLibrary* curl;
  void operator()(curl_slist* l) const { curl->slistFreeAll(l); }
};

// The body being received; more than kMaxBodySize stops the transfer.
struct BodySink {
  std::string* body;
  bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
  auto* sink = static_cast<BodySink*>(userdata);
  if (sink->body->size() + size * count > kMaxBodySize) {
    sink->tooLarge = true;
    return 0;
  }
  sink->body->append(data, size * count);
  return size * count;
}

// A time-out, and a connection that was refused, could not be made or was
// hung up on, are worth another try; other failures (a certificate that is
// not trusted, too many redirects) are not.
base::ErrorCode errorCodeOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return base::ErrorCode::kTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return base::ErrorCode::kUnavailable;
    default:
      return base::ErrorCode::kNetwork;
  }
}

base::Result<HttpReply> curlError(const CurlLibrary& curl, CURLcode code, const char* detail) {
  std::string message = curl.easyStrerror(code);
  if (detail != nullptr && detail[0] != '\0') message += std::string(": ") + detail;
  return base::fail(errorCodeOf(code), std::move(message));
}

}  // namespace

base::Result<HttpReply> httpGet(const std::string& url, const std::string& referer) {
  auto library = curlLibrary();
  if (!library) return std::unexpected(library.error());
  const CurlLibrary& curl = **library;
  SharedPool& shared = pool(curl);
  auto ca = extraCaBundle();
  if (!ca) return std::unexpected(ca.error());
  ServiceSettings settings = serviceSettings();

  std::unique_ptr<CURL, EasyDeleter> easy(curl.easyInit(), EasyDeleter{&curl});
  if (!easy) return base::fail(base::ErrorCode::kInternal, "cannot start HTTP client");
  std::unique_ptr<curl_slist, SlistDeleter> headers(nullptr, SlistDeleter{&curl});
  for (const char* header : kHeaders) {
    curl_slist* grown = curl.slistAppend(headers.get(), header);
    if (grown == nullptr) return base::fail(base::ErrorCode::kInternal, "out of memory");
    headers.release();
    headers.reset(grown);
  }
  std::string refererHeader = "referer: " + referer;
  curl_slist* grown = curl.slistAppend(headers.get(), refererHeader.c_str());
  if (grown == nullptr) return base::fail(base::ErrorCode::kInternal, "out of memory");
  headers.release();
  headers.reset(grown);

  HttpReply reply;
  char errorText[CURL_ERROR_SIZE] = "";
  CURL* h = easy.get();
  curl.easySetopt(h, CURLOPT_URL, url.c_str());
  curl.easySetopt(h, CURLOPT_HTTPGET, 1L);
  curl.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easySetopt(h, CURLOPT_MAXREDIRS, 10L);
  curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.connectTimeout.count()));
  curl.easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.requestTimeout.count()));
  curl.easySetopt(h, CURLOPT_SHARE, shared.handle());
  curl.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl.easySetopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
  BodySink sink{&reply.body};
  curl.easySetopt(h, CURLOPT_WRITEDATA, &sink);
  // libcurl 7.88 stalls until the time limit on a request head larger than
  // its upload buffer (about 128 KiB by default), as a very long subtitle
  // makes; give such a request a buffer that holds it. One that passes
  // libcurl's own limit for a request (1 MiB) fails at once.
  const size_t head = url.size() + referer.size() + kHeadAllowance;
  if (head > kDefaultUploadBuffer) {
    curl.easySetopt(h, CURLOPT_UPLOAD_BUFFERSIZE,
                     static_cast<long>(std::min(head, kMaxUploadBuffer)));
  }
  std::shared_ptr<const std::string> bundle;  // outlives the request
  if (*ca) {
    bundle = trustBundle(curl, **ca);
    curl_blob blob{const_cast<char*>(bundle->data()), bundle->size(), CURL_BLOB_NOCOPY};
    curl.easySetopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }

  CURLcode rc = curl.easyPerform(h);
  if (sink.tooLarge) return base::fail(base::ErrorCode::kInvalidInput, "reply too large");
  if (rc != CURLE_OK) return curlError(curl, rc, errorText);
  curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_header* encoding = nullptr;
  if (curl.easyHeader(h, "content-encoding", 0, CURLH_HEADER, -1, &encoding) == CURLHE_OK) {
    reply.contentEncoding = encoding->value;
  }
  return reply;
}

}  // namespace speller
