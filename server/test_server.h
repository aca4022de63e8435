// A real server on 127.0.0.1 and a free port, with a fresh work folder of
// its own, for the server's tests.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "server/server.h"

namespace server {

class TestServer {
 public:
  explicit TestServer(Settings settings = {}) {
    dir_ = std::filesystem::temp_directory_path() /
           ("kavel-server-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_ / "work");
    settings.workDir = (dir_ / "work").string();
    server_ = std::make_unique<Server>(std::move(settings));
    if (!server_->bind()) throw std::runtime_error("bind failed");
    thread_ = std::thread([this] { server_->listen(); });
    httplib::Client probe("127.0.0.1", server_->port());
    for (int i = 0; i < 200 && !probe.Get("/checkAlive"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~TestServer() {
    server_->stop();
    thread_.join();
    std::filesystem::remove_all(dir_);
  }

  int port() const { return server_->port(); }
  std::filesystem::path work() const { return dir_ / "work"; }

  // A client that sends paths as given, without escaping them again. It
  // waits long for a reply: a request that loads the offline dictionary takes
  // seconds in a sanitizer build on a loaded machine.
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_url_encode(false);
    c.set_keep_alive(false);
    c.set_read_timeout(120, 0);
    return c;
  }

 private:
  static inline std::atomic<int> counter_{0};
  std::filesystem::path dir_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

}  // namespace server
