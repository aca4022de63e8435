#include "speller/client.h"

#include "speller/http_get.h"
#include "speller/job_pace.h"
#include "speller/service_settings.h"
#include "speller/stamps.h"

namespace speller {
namespace {

constexpr char kPassportMarker[] = "passportKey=";
constexpr size_t kPassportKeyLength = 40;

base::Result<std::string> networkError(const char* message) {
  return base::fail(base::ErrorCode::kNetwork, message);
}

// The body as the caller may use it, unpacked only for exactly "gzip"; an
// error when it was not read whole or does not unpack.
base::Result<std::string> usableBody(base::Result<HttpReply> reply) {
  if (!reply) return std::unexpected(reply.error());
  if (reply->contentEncoding == "gzip") return decodeGzip(reply->body);
  return std::move(reply->body);
}

// A body that was not read whole, as opposed to a request that failed.
bool bodyUnread(const base::Error& error) { return error.code == base::ErrorCode::kInvalidInput; }

}  // namespace

base::Result<std::string> getPassportKey() {
  // The upload waits for at most one turn: its request goes before the jobs'.
  (void)portalPace().take(nullptr, /*front=*/true);
  auto reply = httpGet(searchPageUrl(), homePageUrl());
  if (!reply && !bodyUnread(reply.error())) return std::unexpected(reply.error());
  auto body = usableBody(std::move(reply));
  if (!body || body->empty()) return networkError("html string is empty");
  size_t at = body->find(kPassportMarker);
  if (at == std::string::npos) return networkError("passportKey not found");
  size_t start = at + sizeof kPassportMarker - 1;
  if (body->size() - start < kPassportKeyLength) return networkError("passportKey not found");
  return body->substr(start, kPassportKeyLength);
}

base::Result<SpellReply> getSpellCheck(std::string_view chunk, std::string_view passportKey) {
  RequestStamp stamp = takeRequestStamp();
  std::string url = spellerEndpointUrl() + "?" +
                    spellCheckQuery(passportKey, stamp.callbackName, chunk, stamp.serial);
  auto reply = httpGet(url, searchPageUrl());
  if (!reply && !bodyUnread(reply.error())) return std::unexpected(reply.error());
  long status = reply ? reply->status : 0;
  auto body = usableBody(std::move(reply));
  if (!body) return base::fail(base::ErrorCode::kInvalidInput, "response decode falied ");
  return SpellReply{std::move(*body), std::move(stamp.callbackName), stamp.serial, status};
}

std::string escapeQueryComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string spellCheckQuery(std::string_view passportKey, std::string_view callbackName,
                            std::string_view chunk, int64_t serial) {
  std::string query = "passportKey=";
  query += passportKey;
  query += "&_callback=";
  query += callbackName;
  query += "&q=";
  query += escapeQueryComponent(chunk);
  query += "&where=nexearch&color_blindness=0&_=";
  query += std::to_string(serial);
  return query;
}

}  // namespace speller
