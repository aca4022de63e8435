#include "server/dispatch.h"

#include "server/diagnostics.h"
#include "speller/job.h"

namespace server {
int startCheck(base::TextList texts, const std::string& workDir,
               const std::string& uploadName, std::unique_ptr<speller::Checker> checker) {
  const int count = static_cast<int>(texts.size());
  speller::startSpellCheck(std::move(texts), workDir, uploadName, std::move(checker));
  return count;
}

base::Result<speller::CheckerChoice> chooseChecker(std::string_view checkerName,
                                                   std::string_view endpoint,
                                                   std::string_view uploadName) {
  auto choice = speller::chooseChecker(speller::checkerKindByName(checkerName));
  if (!choice) return std::unexpected(choice.error());
  if (choice->portalError) {
    printDiagnostic(endpoint, uploadName,
                    base::Error{choice->portalError->code,
                                "no passport key, checking offline: " +
                                    choice->portalError->message});
  }
  return choice;
}

std::map<std::string, std::string> checkReply(speller::CheckerKind ran, std::string count) {
  std::map<std::string, std::string> reply = {{"TXTCNT", std::move(count)}};
  if (ran == speller::CheckerKind::kOffline) {
    reply.emplace("CHECKER", speller::checkerName(ran));
  }
  return reply;
}

std::map<std::string, std::string> progressReply(const speller::Progress& progress) {
  return {{"done", std::to_string(progress.done)},
          {"failed", std::to_string(progress.failed)},
          {"jobs", std::to_string(progress.jobs)},
          {"seconds", std::to_string(progress.secondsLeft)},
          {"total", std::to_string(progress.total)}};
}

std::map<std::string, std::string> saveOkReply(const std::string& outputName,
                                               bool encodingChanged) {
  std::map<std::string, std::string> reply{{"filename", outputName}, {"result", "OK"}};
  if (encodingChanged) reply.emplace("encoding", "utf-8");
  return reply;
}

std::map<std::string, std::string> saveErrReply() { return {{"result", "ERR"}}; }

}  // namespace server
