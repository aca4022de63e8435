#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/data_folder.h"
#include "app/platform.h"

extern char** environ;

namespace app {

std::optional<std::string> executablePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return std::nullopt;
  return std::string(buf, static_cast<size_t>(n));
}

bool isExistFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

std::string userDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/kavel";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/share/kavel";
}

bool isSystemProgramFolder(const std::string& folder) { return isSystemBinFolder(folder); }

std::optional<std::string> currentDirectory() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return std::nullopt;
  return std::string(buf);
}

bool changeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool checkMutex() {
  // A socket bound in the abstract namespace: no file to leave behind, and the
  // kernel releases the name when the process dies.
  static const char kName[] = "mtx_running_kavel";
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // like any other lock error: go on as the only one
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, kName, sizeof kName - 1);
  socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + sizeof kName - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    bool taken = errno == EADDRINUSE;
    ::close(fd);
    return !taken;
  }
  return true;  // the socket stays open for the life of the process
}

namespace {

void tellToOpen(const std::string& address) {
  std::printf("Open %s in your browser.\n", address.c_str());
  std::fflush(stdout);
}

// The inode numbers of the sockets that listen on the port, from one of the
// kernel's tables (/proc/net/tcp, /proc/net/tcp6).
std::vector<std::string> listeningInodes(const char* table, int port) {
  std::vector<std::string> inodes;
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    // sl local_address rem_address st tx_queue:rx_queue tr:when retrnsmt uid timeout inode
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
          inode))
      continue;
    size_t colon = local.rfind(':');
    if (colon == std::string::npos || state != "0A") continue;  // 0A: listening
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) inodes.push_back(inode);
  }
  return inodes;
}

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// True when the process has one of the sockets open. Only our own processes
// can be looked into, unless we are root.
bool holdsAny(const std::string& pid, const std::vector<std::string>& sockets) {
  DIR* fds = ::opendir(("/proc/" + pid + "/fd").c_str());
  if (fds == nullptr) return false;
  bool found = false;
  while (const dirent* fd = found ? nullptr : ::readdir(fds)) {
    char target[64];
    ssize_t n = ::readlinkat(::dirfd(fds), fd->d_name, target, sizeof target);
    found = n > 0 && std::find(sockets.begin(), sockets.end(), std::string(target, static_cast<size_t>(n))) !=
                         sockets.end();
  }
  ::closedir(fds);
  return found;
}

// Who listens on the port, as "name (pid N)"; empty when unknown.
std::string portHolder(int port) {
  std::vector<std::string> sockets;  // as /proc/<pid>/fd shows them: "socket:[<inode>]"
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    for (const auto& inode : listeningInodes(table, port)) sockets.push_back("socket:[" + inode + "]");
  }
  DIR* proc = sockets.empty() ? nullptr : ::opendir("/proc");
  if (proc == nullptr) return {};
  std::string holder;
  while (const dirent* entry = holder.empty() ? ::readdir(proc) : nullptr) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") == std::string::npos && holdsAny(pid, sockets)) {
      holder = firstLine("/proc/" + pid + "/comm") + " (pid " + pid + ")";
    }
  }
  ::closedir(proc);
  return holder;
}

}  // namespace

void openWeb(const std::string& address) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  // The child starts with no signal blocked, whatever this thread blocks,
  // and its chatter (a desktop-less machine gives several lines) goes nowhere.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  int err = ::posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (err != 0) return tellToOpen(address);
  std::thread([pid, address] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) tellToOpen(address);
  }).detach();
}

std::string portTrouble(int port) {
  // Bind once more, the listener's way, for the system's reason.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) err = errno;
    ::close(fd);
  }
  const std::string where = "port " + std::to_string(port);
  if (err != EADDRINUSE && err != 0) return where + ": " + std::strerror(err);
  const std::string holder = portHolder(port);
  return where + " is in use" + (holder.empty() ? "" : " by " + holder);
}

void prepareProcess() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

base::Result<void> waitForExitRequest(const TrayMenu&) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  int sig = 0;
  while (sigwait(&set, &sig) != 0) {
  }
  return {};
}

// A program started from the desktop has its standard error in the
// session's log, if anywhere; kavel.log holds the line as well.
void showStartFailure(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void exitProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void useConsole() {}

std::vector<std::string> commandLineWords(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace app
