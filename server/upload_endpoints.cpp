// /uploadXML and /saveData: a document's way in and its checked copy's way out.
#include <cstdio>

#include "base/file_io.h"
#include "base/json_writer.h"
#include "documents/decode.h"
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

// Removes the spooled upload on every way out unless it was moved into place.
struct SpoolGuard {
  std::string path;
  ~SpoolGuard() {
    if (!path.empty()) base::removeFile(path);
  }
};

int storeAndRead(const Context& ctx, const std::string& passportKey) {
  const auto& file = ctx.form.file;
  if (!file || !file->complete) return 0;
  auto name = reduceName(file->filename);
  if (!name) return 0;
  const std::string stored = base::workPath(*name);
  bool moved = false;
  speller::supersedeJobs(*name, [&] {
    base::removeFile(stored);
    base::removeFile(stored + ".tmp");
    moved = std::rename(file->tempPath.c_str(), stored.c_str()) == 0;
  });
  if (!moved) return 0;
  auto text = documents::getUTF8bufferFile(stored);
  if (!text) return 0;
  const DocumentKind* kind = findDocumentKind(ctx.form.bodyValue("workType"));
  if (kind == nullptr) return 0;
  return kind->upload(*text, *name, passportKey);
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
  res.status = 200;
  if (!key) return;
  const int count = storeAndRead(ctx, *key);
  res.set_content(base::writeJsonMap({{"TXTCNT", std::to_string(count)}}), "text/plain; charset=utf-8");
}

void saveData(const Context& ctx, const httplib::Request& req, httplib::Response& res) {
  if (!clientIsLocalHost(res, req, ctx.port)) return;
  if (ctx.form.tooLarge) {
    textReply(res, 413, "Request Entity Too Large");
    return;
  }
  res.status = 200;
  const std::string fname = ctx.form.value("fname");
  const std::string reduced = reduceName(fname).value_or("");
  auto split = splitFilename(reduced);
  const std::string base = split ? split->base : reduced;
  const DocumentKind* kind = findDocumentKind(ctx.form.value("workType"));
  if (kind == nullptr) {
    res.set_content("null", "text/plain; charset=utf-8");
    return;
  }
  auto reply = kind->save(ctx.form.value("saveData"), reduced, outputName(*kind, base));
  res.set_content(base::writeJsonMap(reply), "text/plain; charset=utf-8");
}

}  // namespace server
