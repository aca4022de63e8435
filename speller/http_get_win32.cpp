// httpGet through WinHTTP, Windows' own HTTP client: the system's TLS, its
// certificate store and its proxy settings. Replies are taken as they come
// (WinHTTP is not asked to decompress); the client unpacks gzip itself.
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>
#include <ws2tcpip.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/wide_text.h"
#include "speller/http_get.h"
#include "speller/service_settings.h"

namespace speller {
namespace {

// Headers 1 to 7 of every request, in the order they go out.
constexpr const wchar_t* kHeaders[] = {
    L"accept: application/json, text/plain, */*",
    L"accept-encoding: gzip, deflate, br",
    L"accept-language: en-US,en;q=0.9,ko;q=0.8",
    L"sec-fetch-mode: cors",
    L"sec-fetch-site: same-origin",
    (L"user-agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
     L"Gecko) Chrome/117.0.0.0 Safari/537.36"),
    L"x-accept-language: ko-KR",
};

constexpr size_t kMaxBodySize = 64 * 1024 * 1024;

struct InternetCloser {
  void operator()(void* h) const { ::WinHttpCloseHandle(h); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// One session for the process: WinHTTP keeps its connections for reuse and
// is safe to use from several threads. Without a user agent of its own (the
// header goes out with the others). The system's proxy settings; the
// automatic kind (Windows 8.1 and later) when the system has it.
HINTERNET session() {
  static HINTERNET shared = [] {
    HINTERNET h = ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0);
    if (h == nullptr) {
      h = ::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                        WINHTTP_NO_PROXY_BYPASS, 0);
    }
    return h;
  }();
  return shared;
}

base::ErrorCode errorCodeOf(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return base::ErrorCode::kTimeout;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return base::ErrorCode::kUnavailable;
    default:
      return base::ErrorCode::kNetwork;
  }
}

base::Result<HttpReply> lastError(const char* what) {
  const DWORD code = ::GetLastError();
  return base::fail(errorCodeOf(code), std::string(what) + ": " + base::systemMessage(code, L"winhttp.dll"));
}

struct StoreCloser {
  void operator()(void* s) const { ::CertCloseStore(s, 0); }
};
using Store = std::unique_ptr<void, StoreCloser>;

// The certificates of a PEM bundle in a store of their own.
Store storeOf(std::string_view pem) {
  Store store(::CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  for (size_t at = pem.find(kBegin); store && at != std::string_view::npos; at = pem.find(kBegin, at)) {
    size_t end = pem.find(kEnd, at);
    if (end == std::string_view::npos) break;
    end += kEnd.size();
    const std::string_view block = pem.substr(at, end - at);
    DWORD size = 0;
    if (::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                               nullptr, &size, nullptr, nullptr)) {
      std::string der(size, '\0');
      if (::CryptStringToBinaryA(block.data(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                                 reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr)) {
        ::CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                           size, CERT_STORE_ADD_ALWAYS, nullptr);
      }
    }
    at = end;
  }
  return store;
}

// The extra bundle's store, made once per bundle.
std::shared_ptr<void> extraStore(const std::string& pem) {
  static std::mutex mutex;
  static std::string cachedPem;         // guarded by mutex
  static std::shared_ptr<void> cached;  // guarded by mutex
  std::lock_guard lock(mutex);
  if (!cached || cachedPem != pem) {
    cached = std::shared_ptr<void>(storeOf(pem).release(), StoreCloser());
    cachedPem = pem;
  }
  return cached;
}

// True when the certificate names the host: an IP address among its IP
// entries, a DNS name by the system's SSL policy (wine's WinHTTP matches no
// IP entries, so the request leaves the name to this check).
bool namesHost(PCCERT_CHAIN_CONTEXT chain, PCCERT_CONTEXT cert, std::wstring host) {
  if (host.size() > 2 && host.front() == L'[' && host.back() == L']') host = host.substr(1, host.size() - 2);
  unsigned char address[16];
  size_t addressSize = 0;
  if (::InetPtonW(AF_INET, host.c_str(), address) == 1) addressSize = 4;
  if (addressSize == 0 && ::InetPtonW(AF_INET6, host.c_str(), address) == 1) addressSize = 16;
  if (addressSize == 0) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA;  // the chain is checked apart
    ssl.pwszServerName = host.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    return ::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) && status.dwError == 0;
  }
  const CERT_EXTENSION* names = ::CertFindExtension(szOID_SUBJECT_ALT_NAME2, cert->pCertInfo->cExtension,
                                                    cert->pCertInfo->rgExtension);
  if (names == nullptr) return false;
  CERT_ALT_NAME_INFO* info = nullptr;
  DWORD size = 0;
  if (!::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, names->Value.pbData, names->Value.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size)) {
    return false;
  }
  bool found = false;
  for (DWORD i = 0; i < info->cAltEntry && !found; ++i) {
    const CERT_ALT_NAME_ENTRY& entry = info->rgAltEntry[i];
    found = entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && entry.IPAddress.cbData == addressSize &&
            std::memcmp(entry.IPAddress.pbData, address, addressSize) == 0;
  }
  ::LocalFree(info);
  return found;
}

// With an extra bundle WinHTTP lets an unknown root and a name it cannot
// match pass (the dates it still checks); this check then asks for a chain
// that the system trusts, or one whose root is in the bundle, and for the
// host's name in the certificate. It runs once the connection stands,
// before the reply is read.
bool trustedWithExtra(HINTERNET request, HCERTSTORE extra, const std::wstring& host) {
  PCCERT_CONTEXT cert = nullptr;
  DWORD size = sizeof cert;
  if (!::WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &cert, &size) || cert == nullptr) {
    return false;
  }
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  bool trusted = false;
  if (::CertGetCertificateChain(nullptr, cert, nullptr, extra, &para, 0, nullptr, &chain) && chain->cChain > 0) {
    const DWORD status = chain->TrustStatus.dwErrorStatus;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    const PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    trusted = status == CERT_TRUST_NO_ERROR ||
              (status == CERT_TRUST_IS_UNTRUSTED_ROOT &&
               ::CertFindCertificateInStore(extra, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, root, nullptr) !=
                   nullptr);
    trusted = trusted && namesHost(chain, cert, host);
  }
  if (chain != nullptr) ::CertFreeCertificateChain(chain);
  ::CertFreeCertificateContext(cert);
  return trusted;
}

}  // namespace

base::Result<HttpReply> httpGet(const std::string& url, const std::string& referer) {
  auto ca = extraCaBundle();
  if (!ca) return std::unexpected(ca.error());
  const ServiceSettings settings = serviceSettings();
  HINTERNET shared = session();
  if (shared == nullptr) return lastError("cannot start HTTP client");

  const std::wstring wideUrl = base::widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts)) {
    return lastError("bad address");
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  Internet connection(::WinHttpConnect(shared, host.c_str(), parts.nPort, 0));
  if (!connection) return lastError("cannot connect");
  // The query goes out as the client escaped it.
  const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY | (secure ? WINHTTP_FLAG_SECURE : 0);
  Internet request(::WinHttpOpenRequest(connection.get(), L"GET", target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!request) return lastError("cannot make request");
  const int connectMs = static_cast<int>(settings.connectTimeout.count());
  const int requestMs = static_cast<int>(settings.requestTimeout.count());
  ::WinHttpSetTimeouts(request.get(), connectMs, connectMs, requestMs, requestMs);

  std::shared_ptr<void> extra;
  if (*ca && secure) {
    extra = extraStore(**ca);
    DWORD security = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    ::WinHttpSetOption(request.get(), WINHTTP_OPTION_SECURITY_FLAGS, &security, sizeof security);
  }

  std::wstring headers;
  for (const wchar_t* header : kHeaders) {
    headers += header;
    headers += L"\r\n";
  }
  headers += L"referer: " + base::widen(referer) + L"\r\n";
  if (!::WinHttpAddRequestHeaders(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD)) {
    return lastError("cannot set headers");
  }
  if (!::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    return lastError("request failed");
  }
  if (extra && !trustedWithExtra(request.get(), extra.get(), host)) {
    return base::fail(base::ErrorCode::kNetwork, "server certificate is not trusted");
  }
  if (!::WinHttpReceiveResponse(request.get(), nullptr)) return lastError("no reply");

  HttpReply reply;
  DWORD status = 0;
  DWORD size = sizeof status;
  ::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  reply.status = static_cast<long>(status);
  wchar_t encoding[256];
  size = sizeof encoding;
  DWORD index = 0;
  if (::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX, encoding,
                            &size, &index)) {
    reply.contentEncoding = base::narrow(std::wstring_view(encoding, size / sizeof(wchar_t)));
  }
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::WinHttpReadData(request.get(), buf, sizeof buf, &got)) return lastError("reply cut short");
    if (got == 0) break;
    if (reply.body.size() + got > kMaxBodySize) return base::fail(base::ErrorCode::kInvalidInput, "reply too large");
    reply.body.append(buf, got);
  }
  return reply;
}

}  // namespace speller
