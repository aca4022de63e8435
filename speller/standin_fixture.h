// Test helpers: the stand-in service (tests/standin/standin.mjs, run with
// node) on a real TLS port with its own throw-away certificate, and a
// throw-away work folder. Test-only; not part of kavel_speller.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace speller::testing {

struct LoggedRequest {
  double timeMs = 0;
  std::string method;
  std::string path;
  std::string query;                                         // raw
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received

  // The query's keys and decoded values in order.
  std::vector<std::pair<std::string, std::string>> params() const;
  // The decoded value of the first key `key`, or "".
  std::string param(const std::string& key) const;
};

// Starts the stand-in with the given extra switches and points the client's
// settings at it (its origin, its certificate as the extra CA); stops it
// when destroyed.
class Standin {
 public:
  explicit Standin(const std::vector<std::string>& args = {});
  ~Standin();
  Standin(const Standin&) = delete;
  Standin& operator=(const Standin&) = delete;

  const std::string& origin() const { return origin_; }
  const std::string& caFile() const;
  // Lets every request held by --hold so far be answered.
  void release() const;
  std::vector<LoggedRequest> requests() const;
  std::vector<LoggedRequest> spellerRequests() const;

 private:
  pid_t pid_ = -1;
  std::string origin_;
  std::string logFile_;
};

// A fresh folder with a "work" folder inside, removed with everything in it
// at the end of the test. The working directory is left alone.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& path() const { return path_; }
  // The "work" folder inside, for the jobs' result files.
  std::string work() const { return path_ + "/work"; }

 private:
  std::string path_;
};

// Writes bytes to a new file in a temp folder that lives as long as the
// process; returns its path.
std::string writeTempFile(const std::string& name, const std::string& bytes);

}  // namespace speller::testing
