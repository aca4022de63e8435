#include "speller/portal_checker.h"

#include "speller/client.h"
#include "speller/job_pace.h"

namespace speller {
namespace {

class PortalChecker final : public Checker {
 public:
  explicit PortalChecker(std::string passportKey) : passportKey_(std::move(passportKey)) {}

  CheckerKind kind() const override { return CheckerKind::kPortal; }
  std::chrono::milliseconds pauseAfterChunk() const override { return kRequestPause; }

  base::Result<std::vector<spellResult>> checkChunk(const Chunk& chunk) override {
    auto reply = getSpellCheck(chunk.text, passportKey_);
    if (!reply) {
      const base::ErrorCode code = reply.error().code;
      const char* reason = code == base::ErrorCode::kTimeout        ? "time-out: "
                           : code == base::ErrorCode::kInvalidInput ? "unreadable reply: "
                                                                    : "connection: ";
      return base::fail(code, reason + reply.error().message);
    }
    // A reply is used whatever its status; a bad status explains one that is not.
    const bool badStatus = reply->status < 200 || reply->status > 299;
    auto refuse = [&](const char* reason, const std::string& detail) {
      std::string why = badStatus ? "status " + std::to_string(reply->status) : reason;
      return base::fail(base::ErrorCode::kInvalidInput, why + ": " + detail);
    };
    auto json = unwrapReply(reply->body, reply->callbackName);
    if (!json) return refuse("unreadable reply", json.error().message);
    auto msg = decodeSpellCheckMsg(*json);
    if (!msg) return refuse("unreadable reply", msg.error().message);
    const spellCheckResult& result = msg->Message.Result;
    auto pairs = pairChunk(result.OriginHTML, result.HTML, chunk.texts.size());
    if (!pairs) return refuse("mismatch", kPieceMismatch);
    return std::move(*pairs);
  }

 private:
  const std::string passportKey_;
};

}  // namespace

std::unique_ptr<Checker> makePortalChecker(std::string passportKey) {
  return std::make_unique<PortalChecker>(std::move(passportKey));
}

}  // namespace speller
