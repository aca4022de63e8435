#include "server/endpoints.h"

#include <chrono>
#include <thread>

#include "base/file_io.h"
#include "base/json_writer.h"
#include "kavel/config.h"
#include "server/diagnostics.h"
#include "server/dispatch.h"
#include "server/file_reply.h"
#include "server/guard.h"
#include "server/form_record.h"
#include "server/names.h"
#include "server/reading_reason.h"
#include "speller/job.h"
#include "speller/job_registry.h"
#include "speller/user_words.h"

namespace server {
namespace {

// Decodes every "%XX"; anything else, '+' included, stays. A malformed escape
// empties the whole text.
std::string decodePercent(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return {};
    int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return {};
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

void getVersion(const Context&, const httplib::Request&, httplib::Response& res) {
  res.set_content(base::writeJsonMap({{"ver", kavel::config::kVersion}}), "text/plain; charset=utf-8");
}

void checkAlive(const Context&, const httplib::Request&, httplib::Response& res) { res.status = 200; }

void shutdownServ(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  if (ctx.settings.shutdown) std::thread(ctx.settings.shutdown).detach();
  res.status = 200;
}

void getResult(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  res.status = 200;
  auto name = reduceName(ctx.form.value("resfile"));
  if (!name) return;
  if (name->ends_with(".tmp")) speller::noteJobAsked(name->substr(0, name->size() - 4));
  auto content = base::readFile(base::workPath(ctx.settings.workDir, *name), base::Links::kRefuse);
  if (!content || content->empty()) return;
  res.set_content(std::move(*content), "text/plain; charset=utf-8");
}

void getProgress(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  res.status = 200;
  // The page asks by the result file's name, as it does /getResult.
  auto name = reduceName(ctx.form.value("resfile"));
  if (!name || !name->ends_with(".tmp")) return;
  speller::noteJobAsked(name->substr(0, name->size() - 4));
  const std::string uploadName = name->substr(0, name->size() - 4);
  auto progress = speller::jobProgress(uploadName);
  if (!progress) {
    // A job that ended without its result says why, until the name's next
    // upload or check.
    if (auto failure = speller::jobFailure(uploadName)) {
      res.set_content(base::writeJsonMap({{"error", storingReason(*failure)}, {"state", "failed"}}),
                      "text/plain; charset=utf-8");
    }
    return;
  }
  res.set_content(base::writeJsonMap(progressReply(*progress)), "text/plain; charset=utf-8");
}

void recheck(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  res.status = 200;
  auto name = reduceName(ctx.form.value("resfile"));
  size_t count = 0;
  speller::CheckerKind ran = speller::CheckerKind::kPortal;
  if (name && name->ends_with(".tmp")) {
    const std::string uploadName = name->substr(0, name->size() - 4);
    auto choice = chooseChecker(ctx.form.value("checker"), "/recheck", uploadName);
    if (!choice) return printDiagnostic("/recheck", uploadName, choice.error());
    ran = choice->checker->kind();
    auto started = speller::startRecheck(ctx.settings.workDir, uploadName, std::move(choice->checker));
    if (!started) {
      printDiagnostic("/recheck", uploadName, started.error());
      const std::string why = started.error().code == base::ErrorCode::kInvalidInput
                                  ? "이 파일의 검사가 아직 진행 중입니다."
                                  : storingReason(started.error());
      res.set_content(base::writeJsonMap({{"ERROR", why}, {"TXTCNT", "0"}}), "text/plain; charset=utf-8");
      return;
    }
    count = *started;
  }
  res.set_content(base::writeJsonMap(checkReply(ran, std::to_string(count))), "text/plain; charset=utf-8");
}

// Stops the job of a result name before its next request: at once, or, for
// a page that is being left ("leaving" 1), only when no page asks for the
// job within the grace. {"cancelled":"1"} when a job was found, else "0".
void cancelCheck(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  res.status = 200;
  auto name = reduceName(ctx.form.value("resfile"));
  bool found = false;
  if (name && name->ends_with(".tmp")) {
    const auto grace = ctx.form.value("leaving") == "1"
                           ? std::chrono::duration_cast<std::chrono::milliseconds>(speller::kLeavingGrace)
                           : std::chrono::milliseconds(0);
    const speller::NameGuard guard(name->substr(0, name->size() - 4));
    found = speller::cancelJob(guard.name(), grace);
  }
  res.set_content(base::writeJsonMap({{"cancelled", found ? "1" : "0"}}), "text/plain; charset=utf-8");
}

void addWord(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  if (req.method != "POST") {
    res.set_header("Allow", "POST");
    return textReply(res, 405, "Method Not Allowed");
  }
  res.status = 200;
  auto added = speller::addUserWord(ctx.form.bodyValue("word"));
  if (!added) printDiagnostic("/addWord", "", added.error());
  res.set_content(base::writeJsonMap({{"added", added ? "1" : "0"}}), "text/plain; charset=utf-8");
}

void getResFile(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  const std::string target = decodePercent(req.target);
  std::vector<std::string_view> pieces;
  std::string_view rest = target;
  for (;;) {
    size_t slash = rest.find('/');
    pieces.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (pieces.size() != 3 || !pieces[0].empty() || pieces[1] != "getResFile") {
    textReply(res, 404, "bad request\n");
    res.set_header("X-Content-Type-Options", "nosniff");
    return;
  }
  auto name = reduceName(pieces[2]);
  // A form record is the server's own note, never a checked file.
  if (!name || isFormRecordName(*name)) return textReply(res, 404, "404 page not found\n");
  serveFile(req, res, base::workPath(ctx.settings.workDir, *name), base::Links::kRefuse);
}

}  // namespace server
