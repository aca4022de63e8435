/*
 * Builds the list of recent works from the work folder and removes single works. listWorks finds
 * the form records; readWork, holding the name's guard, keeps a record only if its upload is a
 * regular file and its work type names a kind. It takes the state from the job registry while a
 * job runs, otherwise from the result file, and fills a missing line count from the result or from
 * the upload itself. The list is sorted newest first, workEntry flattens each work into the
 * reply's string map, and removeWork deletes a work's files in a fixed order.
 */
#include "server/work_list.h"

#include <algorithm>
#include <cstdlib>

#include "base/file_io.h"
#include "documents/decode.h"
#include "server/dispatch.h"
#include "server/names.h"
#include "server/reading_reason.h"
#include "speller/spell_reply.h"

namespace server {
namespace {

constexpr std::string_view kRecordSuffix = ".form";

// The number of texts the upload sends in its form, for a record of an
// earlier version that does not say; "0" when it does not read.
std::string countTexts(const std::string& workDir, const std::string& name, const UploadForm& form,
                       const DocumentKind& kind) {
  // A keep-form upload is read from its raw bytes and any other after decoding to UTF-8; every
  // failure counts as "0", as for the empty blank.srt.
  auto bytes = base::readFile(base::workPath(workDir, name), base::Links::kRefuse);
  if (!bytes) return "0";
  if (form.keep) {
    auto reading = keepCheckableTexts(kind, *bytes);
    return std::to_string(reading ? reading->texts.size() : 0);
  }
  std::string decoded;
  auto text = documents::utf8TextOf(*bytes, decoded);
  if (!text) return "0";
  auto texts = checkableTexts(kind, *text);
  return std::to_string(texts ? texts->size() : 0);
}

// The state by the result file alone (no job runs); lines gets the number
// of pairs when it is still empty.
std::string resultState(const std::string& workDir, const std::string& name, std::string& lines) {
  auto bytes = base::readFile(base::workPath(workDir, name + ".tmp"), base::Links::kRefuse);
  if (!bytes) return kWorkInterrupted;
  // The empty-result marker means a finished check with no pairs, and lines is left for countTexts
  // to fill.
  if (*bytes == speller::kEmptyResultMarker) return kWorkDone;
  auto pairs = speller::readResultPairs(*bytes);
  if (!pairs) return kWorkInterrupted;
  // A count from the record wins; only an empty one takes the number of pairs, so three pairs give
  // "3".
  if (lines.empty()) lines = std::to_string(pairs->size());
  const bool cancelled =
      std::ranges::any_of(*pairs, [](const speller::spellResult& pair) { return pair.cancelled; });
  // One cancelled pair makes the whole work stopped. A pair only marked unchecked or stopped still
  // leaves it done.
  return cancelled ? kWorkStopped : kWorkDone;
}

std::optional<Work> readWork(const std::string& workDir, const std::string& name) {
  const speller::NameGuard guard(name);
  auto form = readUploadForm(workDir, name);
  if (!form) return std::nullopt;
  const DocumentKind* kind = findDocumentKind(form->workType);
  if (kind == nullptr) return std::nullopt;
  if (!base::checkRegularFile(base::workPath(workDir, name), base::Links::kRefuse)) return std::nullopt;
  Work work{name, *form, form->lines, "", std::nullopt, std::nullopt};
  work.progress = speller::jobProgress(name);
  if (work.progress) {
    work.state = kWorkChecking;
  } else {
    work.state = resultState(workDir, name, work.lines);
    if (work.state == kWorkInterrupted) work.failure = speller::jobFailure(name);
  }
  if (work.lines.empty()) work.lines = countTexts(workDir, name, *form, *kind);
  return work;
}

// strtoll gives 0 for a time that holds no number, so such a record sorts as the oldest.
long long timeOf(const Work& work) { return std::strtoll(work.form.time.c_str(), nullptr, 10); }

}  // namespace

std::vector<Work> listWorks(const std::string& workDir) {
  std::vector<Work> works;
  for (const std::string& file : base::regularFileNames(workDir)) {
    if (!isFormRecordName(file)) continue;
    const std::string name = file.substr(0, file.size() - kRecordSuffix.size());
    // No upload takes a record's name, so no record of one is a work.
    if (name.empty() || isFormRecordName(name)) continue;
    if (auto work = readWork(workDir, name)) works.push_back(std::move(*work));
  }
  std::ranges::sort(works, [](const Work& a, const Work& b) {
    const long long ta = timeOf(a), tb = timeOf(b);
    // Later times come first, and equal times fall back to ascending name, so gaveup.srt lists
    // before stopped.srt at time 300.
    return ta != tb ? ta > tb : a.name < b.name;
  });
  return works;
}

std::map<std::string, std::string> workEntry(const Work& work) {
  std::map<std::string, std::string> entry = {
      {"checker", work.form.checker},  {"keep", work.form.keep ? "1" : "0"},
      {"lines", work.lines},           {"name", work.name},
      {"state", work.state},           {"time", work.form.time},
      {"workType", work.form.workType}};
  // map::merge keeps keys that are already present, so progressReply only adds its own keys and
  // never overwrites the base fields.
  if (work.progress) entry.merge(progressReply(*work.progress));
  if (work.failure) entry.emplace("error", storingReason(*work.failure));
  return entry;
}

base::Result<bool> removeWork(const std::string& workDir, const speller::NameGuard& held) {
  const std::string& name = held.name();
  auto form = readUploadForm(workDir, name);
  if (!form) return base::fail(base::ErrorCode::kNotFound, "no such work");
  const std::string upload = base::workPath(workDir, name);
  base::removeFile(upload);
  if (auto left = base::checkRegularFile(upload, base::Links::kRefuse); left) {
    return base::fail(base::ErrorCode::kIo, "the upload could not be removed");
  }
  // This is read before supersedeJobs, so it reflects a job that was running when the delete
  // began.
  const bool running = speller::jobProgress(name).has_value();
  speller::supersedeJobs(held);
  base::removeFile(upload + ".tmp");
  if (const DocumentKind* kind = findDocumentKind(form->workType)) {
    auto split = splitFilename(name);
    const std::string copy = outputName(*kind, split ? split->base : name);
    // The checked copy is removed unless its name is the work's own or has its own record, as when
    // clip_checked.srt is another work.
    if (copy != name && !readUploadForm(workDir, copy)) base::removeFile(base::workPath(workDir, copy));
  }
  // The record goes last. With the upload already gone, readWork no longer lists the name even if
  // this step fails.
  base::removeFile(formRecordPath(workDir, name));
  return running;
}

}  // namespace server
