// /listWork and /deleteWork: the page's list of recent work (work_list.h).
#include <vector>

#include "base/json_writer.h"
#include "server/diagnostics.h"
#include "server/endpoints.h"
#include "server/form_record.h"
#include "server/guard.h"
#include "server/names.h"
#include "server/work_list.h"

namespace server {
namespace {

constexpr char kTextType[] = "text/plain; charset=utf-8";

}  // namespace

// The reply follows listWorks' order, newest first, with one JSON map per work as workEntry shapes
// it. A request refused by clientIsLocalHost returns here before any listing.
void listWork(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  std::vector<std::map<std::string, std::string>> entries;
  for (const Work& work : listWorks(ctx.settings.workDir)) entries.push_back(workEntry(work));
  res.status = 200;
  res.set_content(base::writeJsonMapList(entries), kTextType);
}

void deleteWork(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  // The status is 200 for every outcome below; the body's "deleted" tells the caller whether the
  // work went.
  res.status = 200;
  const std::string fname = ctx.form.value("fname");
  auto name = reduceName(fname);
  // A form record's own name is refused, so a record cannot be deleted as if it were a work.
  if (!name || isFormRecordName(*name)) {
    printDiagnostic("/deleteWork", fname, base::Error{base::ErrorCode::kInvalidInput, "bad file name"});
    res.set_content(base::writeJsonMap({{"deleted", "0"}}), kTextType);
    return;
  }
  // removeWork requires the name's guard, and the guard stays held across the whole removal.
  const speller::NameGuard guard(*name);
  auto deleted = removeWork(ctx.settings.workDir, guard);
  if (!deleted) {
    printDiagnostic("/deleteWork", *name, deleted.error());
    std::map<std::string, std::string> reply = {{"deleted", "0"}};
    // A missing work (kNotFound) only answers deleted 0. Any other failure adds an ERROR text in
    // Korean that carries the error's message.
    if (deleted.error().code != base::ErrorCode::kNotFound) {
      reply.emplace("ERROR", "작업을 지우지 못했습니다 (" + deleted.error().message + ").");
    }
    res.set_content(base::writeJsonMap(reply), kTextType);
    return;
  }
  // cancelled is 1 when a check of the name was running and got superseded.
  res.set_content(base::writeJsonMap({{"cancelled", *deleted ? "1" : "0"}, {"deleted", "1"}}), kTextType);
}

}  // namespace server
