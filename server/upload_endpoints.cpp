// /uploadXML and /saveData: a document's way in and its checked copy's way out.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/json_writer.h"
#include "base/mapped_file.h"
#include "documents/decode.h"
#include "documents/kind_detect.h"
#include "documents/reading_error.h"
#include "documents/save_json.h"
#include "documents/savers.h"
#include "server/diagnostics.h"
#include "server/dispatch.h"
#include "server/endpoints.h"
#include "server/file_reply.h"
#include "server/form_record.h"
#include "server/guard.h"
#include "server/names.h"
#include "server/reading_reason.h"
#include "speller/checker_choice.h"
#include "speller/job_registry.h"

namespace server {
namespace {

constexpr char kTextType[] = "text/plain; charset=utf-8";

// Removes the spooled upload on every way out unless it was moved into place.
struct SpoolGuard {
  std::string path;
  ~SpoolGuard() {
    if (!path.empty()) base::removeFile(path);
  }
};

// The one place where an error becomes an endpoint's reply: prints the
// diagnostic line and sets the reply's body (none when body is empty).
void replyFailure(httplib::Response& res, std::string_view endpoint, std::string_view uploadName,
                  const base::Error& error, const std::string& body) {
  printDiagnostic(endpoint, uploadName, error);
  res.status = 200;
  if (!body.empty()) res.set_content(body, kTextType);
}

// An upload as received (still in its spool file), with the kind it was sent as.
struct ReceivedUpload {
  std::string name;
  const DocumentKind* kind = nullptr;
};

// Checks what came with the spooled upload. uploadName gets the name the
// upload goes by, for the diagnostics.
base::Result<ReceivedUpload> receiveUpload(const Context& ctx, std::string& uploadName) {
  const auto& file = ctx.form.file;
  if (!file) return base::fail(base::ErrorCode::kNotFound, "no uploadFile part");
  uploadName = file->filename;
  if (file->storeError) return std::unexpected(*file->storeError);
  if (!file->complete) return base::fail(base::ErrorCode::kIo, "upload not received whole");
  auto name = reduceName(file->filename);
  if (!name || isFormRecordName(*name)) return base::fail(base::ErrorCode::kInvalidInput, "bad file name");
  uploadName = *name;
  const DocumentKind* kind = findDocumentKind(ctx.form.bodyValue("workType"));
  if (kind == nullptr) return base::fail(base::ErrorCode::kInvalidInput, "unknown work type");
  return ReceivedUpload{*name, kind};
}

// Moves the spooled upload into the work folder in place of an earlier one of
// its name, whose jobs, result file and form record go. REQUIRES: the name's
// guard held.
base::Result<void> storeUpload(const Context& ctx, const speller::NameGuard& held) {
  const std::string stored = base::workPath(ctx.settings.workDir, held.name());
  speller::supersedeJobs(held);
  base::removeFile(stored);
  base::removeFile(stored + ".tmp");
  base::removeFile(formRecordPath(ctx.settings.workDir, held.name()));
  auto moved = base::moveFile(ctx.form.file->tempPath, stored);
  if (!moved) return base::fail(moved.error().code, "cannot store the upload: " + moved.error().message);
  return {};
}

std::string countReply(int count) { return base::writeJsonMap({{"TXTCNT", std::to_string(count)}}); }

// An upload that could not be kept: {"ERROR":why, in Korean,"TXTCNT":"0"}.
void storeFailure(httplib::Response& res, const std::string& name, const base::Error& error) {
  replyFailure(res, "/uploadXML", name, error,
               base::writeJsonMap({{"ERROR", storingReason(error)}, {"TXTCNT", "0"}}));
}

// Writes the checked copy in the form the upload was read with (the field
// "keep" for an upload without a form record). The edited values come as the
// field "saveData" or as a JSON body, read where they lie. Its value: whether
// the copy had to change its encoding (only the keep form does).
base::Result<bool> saveDocument(const Context& ctx, const DocumentKind& kind, bool keep,
                                const std::string& uploadName, const std::string& output) {
  if (isFormRecordName(uploadName)) return base::fail(base::ErrorCode::kInvalidInput, "bad file name");
  auto values = documents::readSaveValues(ctx.form.jsonBody ? ctx.form.json : ctx.form.value("saveData"));
  if (!values) return std::unexpected(values.error());
  if (keep) {
    return documents::saveKeptCopy(ctx.settings.workDir, *values, uploadName, output, kind.keepCopy);
  }
  auto saved = kind.save(ctx.settings.workDir, *values, uploadName, output);
  if (!saved) return std::unexpected(saved.error());
  return false;
}

}  // namespace

// The document is read before anything goes to the service: a document of
// another kind than its work type ({"KIND":found}), one that does not read
// ({"ERROR":why, in Korean}) or one without texts fetches no passport key,
// and is not stored. Only a failed key leaves the body empty.
void uploadXML(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  SpoolGuard spool{ctx.form.file ? ctx.form.file->tempPath : std::string()};
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  if (ctx.form.tooLarge) {
    textReply(res, 413, "Request Entity Too Large");
    return;
  }
  std::string name;
  auto upload = receiveUpload(ctx, name);
  if (!upload && ctx.form.file && ctx.form.file->storeError) return storeFailure(res, name, upload.error());
  if (!upload) return replyFailure(res, "/uploadXML", name, upload.error(), countReply(0));
  auto unreadable = [&](const base::Error& error) {
    if (holdsNoText(error)) return replyFailure(res, "/uploadXML", name, error, countReply(0));
    replyFailure(res, "/uploadXML", name, error,
                 base::writeJsonMap({{"ERROR", readingReason(error)}, {"TXTCNT", "0"}}));
  };
  // The spooled upload is read in place, and a UTF-8 one is never copied.
  auto bytes = base::MappedFile::open(ctx.form.file->tempPath);
  if (!bytes) return unreadable(bytes.error());
  std::string decoded;
  auto text = documents::utf8TextOf(bytes->bytes(), decoded);
  if (!text) return unreadable(text.error());
  const std::string_view found = documents::detectKind(*text);
  if (!found.empty() && found != upload->kind->workType) {
    const base::Error error{base::ErrorCode::kInvalidInput, "the document is " + std::string(found)};
    return replyFailure(res, "/uploadXML", name, error,
                        base::writeJsonMap({{"KIND", std::string(found)}, {"TXTCNT", "0"}}));
  }
  // The keep form takes its texts from the bytes as uploaded, by its own
  // reading alone: today's reader may find none where the keep form finds many.
  const bool keep = ctx.form.bodyValue("keep") == "1";
  base::Result<base::TextList> texts = base::TextList();
  if (keep) {
    auto reading = keepCheckableTexts(*upload->kind, bytes->bytes());
    if (!reading) return unreadable(reading.error());
    *texts = std::move(reading->texts);
  } else {
    texts = checkableTexts(*upload->kind, *text);
  }
  if (!texts) return unreadable(texts.error());
  decoded = std::string();
  auto choice = chooseChecker(ctx.form.bodyValue("checker"), "/uploadXML", name);
  if (!choice) return replyFailure(res, "/uploadXML", name, choice.error(), "");
  const speller::CheckerKind ran = choice->checker->kind();
  // One owner per name: the upload is stored and its job registered before
  // any other upload, re-check, cancel or save of the name goes on.
  speller::NameGuard guard(name);
  if (auto stored = storeUpload(ctx, guard); !stored) return storeFailure(res, name, stored.error());
  spool.path.clear();
  // Without its record the upload is read later as the page then asks.
  const UploadForm form{std::string(upload->kind->workType), keep, std::string(speller::checkerName(ran)), "",
                        std::to_string(texts->size())};
  if (auto recorded = writeUploadForm(ctx.settings.workDir, name, form); !recorded) {
    printDiagnostic("/uploadXML", name, recorded.error());
  }
  const int count = startCheck(std::move(*texts), ctx.settings.workDir, name, std::move(choice->checker));
  res.status = 200;
  res.set_content(base::writeJsonMap(checkReply(ran, std::to_string(count))), kTextType);
}

// [{"no":..,"start":..}, ...] for the stored upload of a result name, one per
// result pair, read in the form its record names (else as the work type and
// the field "keep" say, else as the kind its content shows); empty when the
// upload does not read.
void getCues(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  res.status = 200;
  auto name = reduceName(ctx.form.value("resfile"));
  if (!name || !name->ends_with(".tmp")) return;
  const std::string upload = name->substr(0, name->size() - 4);
  if (upload.empty() || isFormRecordName(upload)) return;
  // As /getResult: a regular file of the work folder, never through a link.
  auto bytes = base::readFile(base::workPath(ctx.settings.workDir, upload), base::Links::kRefuse);
  if (!bytes) return;
  std::string decoded;
  auto text = documents::utf8TextOf(*bytes, decoded);
  if (!text) return;
  const auto form = readUploadForm(ctx.settings.workDir, upload);
  const DocumentKind* kind = findDocumentKind(form ? std::string_view(form->workType) : ctx.form.value("workType"));
  if (kind == nullptr) kind = findDocumentKind(documents::detectKind(*text));
  if (kind == nullptr) return;
  base::Result<std::vector<documents::Cue>> cues = std::vector<documents::Cue>();
  if (form ? form->keep : ctx.form.value("keep") == "1") {
    auto reading = kind->keepRead(*bytes);
    if (!reading) return;
    *cues = std::move(reading->cues);
  } else {
    cues = kind->cues(*text);
  }
  if (!cues) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& cue : *cues) list.push_back({{"no", cue.no}, {"start", cue.start}});
  res.set_content(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kTextType);
}

void saveData(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  if (ctx.form.tooLarge) {
    textReply(res, 413, "Request Entity Too Large");
    return;
  }
  const std::string fname = ctx.form.value("fname");
  const std::string reduced = reduceName(fname).value_or("");
  const std::string& shownName = reduced.empty() ? fname : reduced;
  auto split = splitFilename(reduced);
  const std::string base = split ? split->base : reduced;
  const auto form = reduced.empty() ? std::nullopt : readUploadForm(ctx.settings.workDir, reduced);
  const DocumentKind* kind = findDocumentKind(form ? std::string_view(form->workType) : ctx.form.value("workType"));
  const bool keep = form ? form->keep : ctx.form.value("keep") == "1";
  if (kind == nullptr) {
    return replyFailure(res, "/saveData", shownName,
                        base::Error{base::ErrorCode::kInvalidInput, "unknown work type"}, "null");
  }
  const std::string output = outputName(*kind, base);
  speller::NameGuard guard(reduced);
  auto saved = saveDocument(ctx, *kind, keep, reduced, output);
  if (saved) {
    res.status = 200;
    res.set_content(base::writeJsonMap(saveOkReply(output, *saved)), kTextType);
  } else {
    auto reply = saveErrReply();
    // A copy refused to keep the bytes it could not read says why.
    if (documents::readingErrorOf(saved.error()) == documents::ReadingError::kUndecodedBytes) {
      reply.emplace("ERROR", readingReason(saved.error()));
    }
    replyFailure(res, "/saveData", shownName, saved.error(), base::writeJsonMap(reply));
  }
}

}  // namespace server
