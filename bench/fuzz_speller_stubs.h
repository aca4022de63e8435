// The reply that the stand-in httpGet of the speller's fuzz target gives.
#pragma once

#include "speller/http_get.h"

namespace fuzz {

extern speller::HttpReply nextReply;

}  // namespace fuzz
