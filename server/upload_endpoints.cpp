// /uploadXML and /saveData: a document's way in and its checked copy's way out.
#include <cstdio>

#include "base/file_io.h"
#include "base/json_writer.h"
#include "documents/decode.h"
#include "documents/savers.h"
#include "server/diagnostics.h"
#include "server/dispatch.h"
#include "server/endpoints.h"
#include "server/file_reply.h"
#include "server/guard.h"
#include "server/names.h"
#include "speller/client.h"
#include "speller/job_registry.h"
#include "speller/stamps.h"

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

// Stores the upload, reads it back and starts its check. uploadName gets the
// name the upload goes by, for the diagnostics.
base::Result<int> storeAndCheck(const Context& ctx, const std::string& passportKey,
                                std::string& uploadName) {
  const auto& file = ctx.form.file;
  if (!file) return base::fail(base::ErrorCode::kNotFound, "no uploadFile part");
  uploadName = file->filename;
  if (!file->complete) return base::fail(base::ErrorCode::kIo, "upload not received whole");
  auto name = reduceName(file->filename);
  if (!name) return base::fail(base::ErrorCode::kInvalidInput, "bad file name");
  uploadName = *name;
  const std::string stored = base::workPath(ctx.settings.workDir, *name);
  bool moved = false;
  speller::supersedeJobs(*name, [&] {
    base::removeFile(stored);
    base::removeFile(stored + ".tmp");
    moved = std::rename(file->tempPath.c_str(), stored.c_str()) == 0;
  });
  if (!moved) return base::fail(base::ErrorCode::kIo, "cannot store the upload");
  const bool keep = ctx.form.bodyValue("keep") == "1";
  auto text = keep ? base::readFile(stored) : documents::getUTF8bufferFile(stored);
  if (!text) return std::unexpected(text.error());
  const DocumentKind* kind = findDocumentKind(ctx.form.bodyValue("workType"));
  if (kind == nullptr) return base::fail(base::ErrorCode::kInvalidInput, "unknown work type");
  if (keep) return startKeepCheck(*kind, *text, ctx.settings.workDir, *name, passportKey);
  return startCheck(*kind, *text, ctx.settings.workDir, *name, passportKey);
}

// Writes the checked copy in the form the field "keep" chooses. Its value:
// whether the copy had to change its encoding (only the keep form does).
base::Result<bool> saveDocument(const Context& ctx, const DocumentKind& kind,
                                const std::string& uploadName, const std::string& output) {
  const std::string saveJson = ctx.form.value("saveData");
  if (ctx.form.value("keep") == "1") {
    return documents::saveKeptCopy(ctx.settings.workDir, saveJson, uploadName, output,
                                   kind.keepCopy);
  }
  auto saved = kind.save(ctx.settings.workDir, saveJson, uploadName, output);
  if (!saved) return std::unexpected(saved.error());
  return false;
}

}  // namespace

void uploadXML(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  SpoolGuard spool{ctx.form.file ? ctx.form.file->tempPath : std::string()};
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  if (ctx.form.tooLarge) {
    textReply(res, 413, "Request Entity Too Large");
    return;
  }
  speller::initJQuery();
  auto key = speller::getPassportKey();
  if (!key) {
    const std::string name = ctx.form.file ? ctx.form.file->filename : std::string();
    return replyFailure(res, "/uploadXML", name, key.error(), "");
  }
  std::string name;
  auto count = storeAndCheck(ctx, *key, name);
  if (count) {
    res.status = 200;
    res.set_content(base::writeJsonMap({{"TXTCNT", std::to_string(*count)}}), kTextType);
  } else {
    replyFailure(res, "/uploadXML", name, count.error(), base::writeJsonMap({{"TXTCNT", "0"}}));
  }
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
  const DocumentKind* kind = findDocumentKind(ctx.form.value("workType"));
  if (kind == nullptr) {
    return replyFailure(res, "/saveData", shownName,
                        base::Error{base::ErrorCode::kInvalidInput, "unknown work type"}, "null");
  }
  const std::string output = outputName(*kind, base);
  auto saved = saveDocument(ctx, *kind, reduced, output);
  if (saved) {
    res.status = 200;
    res.set_content(base::writeJsonMap(saveOkReply(output, *saved)), kTextType);
  } else {
    replyFailure(res, "/saveData", shownName, saved.error(), base::writeJsonMap(saveErrReply()));
  }
}

}  // namespace server
