// Which checker a job gets: the portal's service (the default) or the
// offline one, by the name the page sends ("naver", "offline"). The portal is
// chosen but cannot be used when its passport key cannot be fetched (no
// network, a changed page); the offline checker then checks instead.
//
// Thread-safety: as the checkers it makes; the key fetch takes the front of
// the process-wide pace (job_pace.h).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "speller/checker.h"

namespace speller {

// "offline" names the offline checker; anything else, the empty name
// included, the portal.
CheckerKind checkerKindByName(std::string_view name);
// "naver" or "offline".
std::string_view checkerName(CheckerKind kind);

struct CheckerChoice {
  std::unique_ptr<Checker> checker;
  // Why the portal was wanted but the offline checker was made instead.
  std::optional<base::Error> portalError;
};

// Makes a checker of the wanted kind; for the portal, renews the request
// stamps and fetches a passport key first, and makes the offline checker
// when that fails. Error: no checker could be made; its text gives the
// reasons of each try, "; " between them.
[[nodiscard]] base::Result<CheckerChoice> chooseChecker(CheckerKind wanted);

}  // namespace speller
