#include "speller/standin_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "speller/service_settings.h"

namespace speller::testing {
namespace {

namespace fs = std::filesystem;

// A temp folder for certificates, logs and files, removed at exit.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "kavel-speller-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& scratchDir() {
  static const ScratchDir dir;
  return dir.path();
}

// Runs argv to its end, output discarded; throws when it fails.
void run(const std::vector<std::string>& argv) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv[0] + " failed");
  }
}

struct Certificate {
  std::string cert;
  std::string key;
};

const Certificate& certificate() {
  static const Certificate made = [] {
    Certificate c{scratchDir() + "/cert.pem", scratchDir() + "/key.pem"};
    run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", c.key, "-out", c.cert, "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"});
    return c;
  }();
  return made;
}

// Reads the first line from fd, waiting at most timeoutMs.
std::string readFirstLine(int fd, int timeoutMs) {
  std::string line;
  char c;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) throw std::runtime_error("stand-in did not start in time");
    ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) throw std::runtime_error("stand-in exited: " + line);
    if (c == '\n') return line;
    line += c;
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string formDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
               hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LoggedRequest::params() const {
  std::vector<std::pair<std::string, std::string>> out;
  std::string_view rest = query;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view part = rest.substr(0, amp);
    size_t eq = part.find('=');
    out.emplace_back(formDecode(part.substr(0, eq)),
                     eq == std::string_view::npos ? "" : formDecode(part.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return out;
}

std::string LoggedRequest::param(const std::string& key) const {
  for (auto& [k, v] : params()) {
    if (k == key) return v;
  }
  return "";
}

Standin::Standin(const std::vector<std::string>& args) {
  // libcurl honours the proxy variables; the stand-in is on this machine.
  for (const char* var : {"no_proxy", "NO_PROXY"}) {
    const char* old = std::getenv(var);
    std::string value =
        old != nullptr && old[0] != '\0' ? std::string(old) + ",127.0.0.1" : "127.0.0.1";
    ::setenv(var, value.c_str(), 1);
  }
  static int count = 0;
  const Certificate& cert = certificate();
  logFile_ = scratchDir() + "/requests-" + std::to_string(++count) + ".jsonl";
  std::ofstream(logFile_).flush();
  std::vector<std::string> argv = {"node",   KAVEL_SOURCE_DIR "/tests/standin/standin.mjs",
                                   "--port", "0",
                                   "--cert", cert.cert,
                                   "--key",  cert.key,
                                   "--log",  logFile_};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    std::vector<char*> raw;
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  try {
    line = readFirstLine(out[0], 10000);
  } catch (...) {
    ::close(out[0]);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    throw;
  }
  ::close(out[0]);
  std::string_view prefix = "listening ";
  if (!line.starts_with(prefix)) throw std::runtime_error("stand-in said: " + line);
  origin_ = "https://" + line.substr(prefix.size());
  ServiceSettings settings;
  settings.origin = origin_;
  settings.caFile = cert.cert;
  setServiceSettings(settings);
}

Standin::~Standin() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

const std::string& Standin::caFile() const { return certificate().cert; }

void Standin::release() const { ::kill(pid_, SIGUSR1); }

std::vector<LoggedRequest> Standin::requests() const {
  std::vector<LoggedRequest> out;
  std::ifstream in(logFile_);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line);
    LoggedRequest r;
    r.timeMs = j["time"].get<double>();
    r.method = j["method"].get<std::string>();
    r.path = j["path"].get<std::string>();
    r.query = j["query"].get<std::string>();
    for (const auto& h : j["headers"]) {
      r.headers.emplace_back(h[0].get<std::string>(), h[1].get<std::string>());
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<LoggedRequest> Standin::spellerRequests() const {
  std::vector<LoggedRequest> out;
  for (LoggedRequest& r : requests()) {
    if (r.path == kSpellerPath) out.push_back(std::move(r));
  }
  return out;
}

WorkFolder::WorkFolder() {
  std::string pattern = (fs::temp_directory_path() / "kavel-work-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  fs::create_directory(path_ + "/work");
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string writeTempFile(const std::string& name, const std::string& bytes) {
  std::string path = scratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace speller::testing
