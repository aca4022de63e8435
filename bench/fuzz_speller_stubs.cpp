// Stand-ins for the network and the portal's pace, so that the client's own
// handling of a reply runs on the fuzzer's bytes at full speed.
#include "bench/fuzz_speller_stubs.h"

#include "speller/http_get.h"
#include "speller/job_pace.h"

namespace fuzz {

speller::HttpReply nextReply;

}  // namespace fuzz

namespace speller {

base::Result<HttpReply> httpGet(const std::string&, const std::string&) { return fuzz::nextReply; }

struct Pace::Impl {};
Pace::Pace(std::chrono::milliseconds) {}
Pace::~Pace() = default;
bool Pace::take(const std::function<bool()>&, bool) { return true; }
void Pace::wake() {}

Pace& portalPace() {
  static Pace pace(kRequestPause);
  return pace;
}

}  // namespace speller
