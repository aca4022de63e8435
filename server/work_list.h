// The works of the work folder, as the page's list of recent work shows
// them: every stored upload that has its form record (form_record.h).
// Checked copies, result files, records and any other file of the folder
// have no record of their own and are never works; nor is a record whose
// upload is gone or whose work type selects no document kind.
//
// A work's state: "checking" while a job of its name runs (with the job's
// progress); else, by its result file, "done", or "stopped" when the user
// cancelled the check (its unchecked pairs say so, spell_reply.h); else
// "interrupted": no job and no result that reads, as after a restart during
// the check, or when the job could not write its result (then why).
//
// removeWork removes one work: its upload first (when that fails, nothing
// else changes), then its running jobs are superseded (they stop before
// their next request and write nothing), then its result file, its checked
// copy and its record. A checked copy that is itself another work's upload
// stays. Safe from any thread; each name is read and deleted under its
// guard (job_registry.h), so no upload, save or result of it comes between.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "server/form_record.h"
#include "speller/job_registry.h"

namespace server {

inline constexpr char kWorkChecking[] = "checking";
inline constexpr char kWorkDone[] = "done";
inline constexpr char kWorkStopped[] = "stopped";
inline constexpr char kWorkInterrupted[] = "interrupted";

struct Work {
  std::string name;
  UploadForm form;
  std::string lines;  // the number of its texts, in decimal
  std::string state;
  std::optional<speller::Progress> progress;  // while checking
  std::optional<base::Error> failure;         // an interrupted job's reason, when known
};

// Newest first by the record's time; works of one second by name.
std::vector<Work> listWorks(const std::string& workDir);

// One work's entry of the list reply: "checker", "keep", "lines", "name",
// "state", "time", "workType"; while checking also "done", "failed",
// "jobs", "seconds" and "total" as /getProgress gives them; "error" (in Korean)
// for a job that could not write its result.
std::map<std::string, std::string> workEntry(const Work& work);

// Whether a running check was stopped. Errors: "no such work" (kNotFound)
// when the name has no record; the upload's own removal error.
[[nodiscard]] base::Result<bool> removeWork(const std::string& workDir, const speller::NameGuard& held);

}  // namespace server
