// The portal's spell-checker service as a Checker: one request per chunk
// with the passport key that the upload fetched, the reply unwrapped,
// decoded and split into one pair per text (spell_reply.h).
//
// Thread-safety: as the client (client.h); the checker keeps only its key.
#pragma once

#include <memory>
#include <string>

#include "speller/checker.h"

namespace speller {

std::unique_ptr<Checker> makePortalChecker(std::string passportKey);

}  // namespace speller
