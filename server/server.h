// The loopback HTTP server: listener, router and endpoints.
//
// Every request runs on a thread of a pool of its own; a slow request does
// not hold up the others. Handlers read only what start(...) fixed, so the
// router takes no lock. The work folder is the one that Settings names.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace server {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 0;                  // 0: any free port (tests)
  bool devWeb = false;           // serve ./www from disk instead of the compiled-in files
  std::string workDir;           // the work folder: stored uploads, result and checked files
  std::function<void()> shutdown;  // started on a thread of its own by /shutdown
};

class Server {
 public:
  explicit Server(Settings settings);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the listening socket. Returns false when the address is taken.
  bool bind();
  // The port bound to; valid after bind().
  int port() const;
  // Serves until stop(). REQUIRES: bind() succeeded.
  void listen();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
