#include "server/server.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/file_io.h"
#include "server/endpoints.h"
#include "server/file_reply.h"
#include "server/guard.h"
#include "server/listen_socket.h"
#include "server/mime.h"
#include "server/quiet_release.h"
#include "server/task_pool.h"
#include "speller/gzip.h"
#include "www/www_files.h"

namespace server {
namespace {

struct Route {
  std::string_view path;
  Endpoint handler;
};

// Matched exactly on the decoded path, whatever the method (but kPostOnly). "/getResFile/" is
// matched as a prefix before these. The acting ones are listed in guard.h.
constexpr std::array<Route, 13> kRoutes = {{
    {"/getVer", getVersion},
    {"/saveData", saveData},
    {"/shutdown", shutdownServ},
    {"/getResult", getResult},
    {"/getProgress", getProgress},
    {"/getCues", getCues},
    {"/recheck", recheck},
    {"/cancelCheck", cancelCheck},
    {"/addWord", addWord},
    {"/listWork", listWork},
    {"/deleteWork", deleteWork},
    {"/uploadXML", uploadXML},
    {"/checkAlive", checkAlive},
}};

// The newer acting endpoints take POST alone (405 otherwise, once the guard
// has let the request through); the specified ones keep their methods.
constexpr std::string_view kPostOnly[] = {"/recheck", "/cancelCheck", "/listWork", "/deleteWork"};

bool postOnly(const std::string& path) { return std::ranges::find(kPostOnly, path) != std::end(kPostOnly); }

// A document's way in and out: large bodies whose memory goes back to the
// system when the server is quiet after the reply.
bool handlesDocuments(const std::string& path) { return path == "/uploadXML" || path == "/saveData"; }

void notFoundResponse(httplib::Response& res) { textReply(res, 404, "Not Found"); }

void serveStatic(const Settings& settings, const httplib::Request& req, httplib::Response& res) {
  res.set_header("Content-Security-Policy", std::string(kPagePolicy));
  if (settings.devWeb) {
    std::string path = "./www" + req.path;
    if (path.ends_with('/')) path += "index.html";
    return serveFile(req, res, path, base::Links::kFollow);  // build/www links to the built files
  }
  std::string key = "www" + req.path;
  if (key == "www/") key = "www/index.html";
  const auto& files = www::embeddedFiles();
  auto it = files.find(key);
  if (it == files.end()) return notFoundResponse(res);
  const std::string type(mimeTypeFor(extensionOf(key)).value_or("application/octet-stream"));
  const www::EmbeddedFile& file = it->second;
  res.status = 200;
  if (!file.gzipped) {
    res.set_content(file.bytes.data(), file.bytes.size(), type.c_str());
    clampRanges(req, res);
    return;
  }
  // A packed file goes out as it is to a client that takes gzip and asks for
  // all of it; any other gets it unpacked, ranges cut from the unpacked bytes.
  res.set_header("Vary", "Accept-Encoding");
  if (req.ranges.empty() && acceptsGzip(req.get_header_value("Accept-Encoding"))) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(file.bytes.data(), file.bytes.size(), type.c_str());
    return;
  }
  auto plain = speller::decodeGzip(file.bytes);
  if (!plain) return textReply(res, 500, "Internal Server Error");
  res.set_content(std::move(*plain), type.c_str());
  clampRanges(req, res);
}

}  // namespace

struct Server::Impl {
  Settings settings;
  httplib::Server http;
  int port = 0;

  void route(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
    // Only an upload that passes the guard spools its file; uploadXML then
    // owns the temporary file on every way out.
    const bool spool = req.path == "/uploadXML" && accessAllowed(req, port);
    const Form form = parseForm(req, reader, spool ? settings.workDir : "");
    const Context ctx{settings, port, form};
    const std::string& path = req.path;
    if (path.find("..\\") != std::string::npos || path.find("../") != std::string::npos ||
        path.find("<script") != std::string::npos) {
      return notFoundResponse(res);
    }
    if (path.starts_with("/getResFile/")) return getResFile(ctx, req, res);
    if (postOnly(path) && req.method != "POST") {
      if (!clientIsLocalHost(res, req, port)) return;
      textReply(res, 405, "Method Not Allowed");
      res.set_header("Allow", "POST");
      return;
    }
    for (const auto& r : kRoutes) {
      if (path == r.path) return r.handler(ctx, req, res);
    }
    serveStatic(settings, req, res);
  }

  void install() {
    http.new_task_queue = [] { return new TaskPool(32); };
    http.set_socket_options(setListenOptions);
    // Small replies go out at once rather than wait for the browser's
    // acknowledgement, and a page's connections stay open for its many requests.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(500);
    // A client busy between two requests (a page building a large upload)
    // must not find its kept-alive connection closed under it: a request
    // written into a closed connection fails with a broken pipe, and a POST
    // is not sent again. Stopping the server does not wait for idle ones.
    http.set_keep_alive_timeout(60);
    // Called once the reply is written.
    http.set_logger([](const httplib::Request& req, const httplib::Response&) {
      if (handlesDocuments(req.path)) releaseMemoryWhenQuiet();
    });
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Cache-Control", "no-cache");
      if (!hostAllowed(req, port)) {
        refuse(res);
        return httplib::Server::HandlerResponse::Handled;
      }
      const std::string clean = cleanPath(req.path);
      if (clean != req.path) {
        std::string location = escapePath(clean);
        if (size_t q = req.target.find('?'); q != std::string::npos) location += req.target.substr(q);
        res.status = 301;
        res.set_header("Location", location);
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    const std::string any = R"([\s\S]*)";
    auto plain = [this](const httplib::Request& req, httplib::Response& res) { route(req, res, nullptr); };
    auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { route(req, res, &reader); };
    http.Get(any, plain);
    http.Delete(any, plain);
    http.Options(any, plain);
    http.Post(any, withBody);
    http.Put(any, withBody);
    http.Patch(any, withBody);
  }
};

Server::Server(Settings settings) : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  impl_->install();
}

Server::~Server() { stop(); }

bool Server::bind() {
  if (impl_->settings.port == 0) {
    impl_->port = impl_->http.bind_to_any_port(impl_->settings.host);
    return impl_->port > 0;
  }
  if (!impl_->http.bind_to_port(impl_->settings.host, impl_->settings.port)) return false;
  impl_->port = impl_->settings.port;
  return true;
}

int Server::port() const { return impl_->port; }

void Server::listen() { impl_->http.listen_after_bind(); }

void Server::stop() { impl_->http.stop(); }

}  // namespace server
