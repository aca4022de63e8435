#include "speller/portal_checker.h"

#include "speller/client.h"
#include "speller/job.h"

namespace speller {
namespace {

class PortalChecker final : public Checker {
 public:
  explicit PortalChecker(std::string passportKey) : passportKey_(std::move(passportKey)) {}

  CheckerKind kind() const override { return CheckerKind::kPortal; }
  std::chrono::milliseconds pauseAfterChunk() const override { return kRequestPause; }

  base::Result<std::vector<spellResult>> checkChunk(const Chunk& chunk) override {
    auto reply = getSpellCheck(chunk.text, passportKey_);
    if (!reply) return base::fail(base::ErrorCode::kNetwork, reply.error().message);
    auto json = unwrapReply(reply->body, reply->callbackName);
    if (!json) return std::unexpected(json.error());
    auto msg = decodeSpellCheckMsg(*json);
    if (!msg) return std::unexpected(msg.error());
    const spellCheckResult& result = msg->Message.Result;
    auto pairs = pairChunk(result.OriginHTML, result.HTML, chunk.texts.size());
    if (!pairs) return base::fail(base::ErrorCode::kInvalidInput, kPieceMismatch);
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
