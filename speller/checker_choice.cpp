#include "speller/checker_choice.h"

#include "speller/client.h"
#include "speller/offline_checker.h"
#include "speller/portal_checker.h"
#include "speller/stamps.h"

namespace speller {

CheckerKind checkerKindByName(std::string_view name) {
  return name == "offline" ? CheckerKind::kOffline : CheckerKind::kPortal;
}

std::string_view checkerName(CheckerKind kind) { return kind == CheckerKind::kOffline ? "offline" : "naver"; }

base::Result<CheckerChoice> chooseChecker(CheckerKind wanted) {
  CheckerChoice choice;
  if (wanted == CheckerKind::kPortal) {
    initJQuery();
    auto key = getPassportKey();
    if (key) {
      choice.checker = makePortalChecker(std::move(*key));
      return choice;
    }
    choice.portalError = key.error();
  }
  auto offline = OfflineChecker::make();
  if (!offline) {
    if (!choice.portalError) return std::unexpected(offline.error());
    return base::fail(offline.error().code, choice.portalError->message + "; " + offline.error().message);
  }
  choice.checker = std::move(*offline);
  return choice;
}

namespace {

class BorrowedChecker : public Checker {
 public:
  explicit BorrowedChecker(Checker& shared) : shared_(shared) {}
  CheckerKind kind() const override { return shared_.kind(); }
  std::chrono::milliseconds pauseAfterChunk() const override { return shared_.pauseAfterChunk(); }
  base::Result<std::vector<spellResult>> checkChunk(const Chunk& chunk) override {
    return shared_.checkChunk(chunk);
  }
  void readDocument(const base::TextList& texts) override { shared_.readDocument(texts); }

 private:
  Checker& shared_;
};

}  // namespace

std::unique_ptr<Checker> borrowChecker(Checker& shared) { return std::make_unique<BorrowedChecker>(shared); }

}  // namespace speller
