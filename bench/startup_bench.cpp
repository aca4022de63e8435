// Measures the program as a user starts it: the time from exec until the
// first request is answered, and the resident memory once it is idle.
// Budgets: ready within 50 ms, idle resident memory under 8 MiB.
//
//   bench_startup [program] [runs]
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : KAVEL_PROGRAM;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  // A copy in a folder of its own, and an xdg-open that does nothing.
  auto dir = std::filesystem::temp_directory_path() / ("kavel-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::copy_file(program, dir / "kavel");
  std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\n";
  std::filesystem::permissions(dir / "bin" / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = (dir / "bin").string() + ":" + getenv("PATH");
  setenv("PATH", path.c_str(), 1);

  std::vector<double> ready;
  long idleKiB = 0;
  for (int run = 0; run < runs; ++run) {
    // Another instance on the port would answer for us: wait until it is gone.
    httplib::Client probe("127.0.0.1", 30999);
    for (int i = 0; probe.Get("/checkAlive"); ++i) {
      if (i == 600) {
        std::fprintf(stderr, "port 30999 stays busy; stop the other Kavel first\n");
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      freopen("/dev/null", "w", stdout);
      const std::string exe = (dir / "kavel").string();
      execl(exe.c_str(), exe.c_str(), nullptr);
      _exit(127);
    }
    httplib::Client client("127.0.0.1", 30999);
    client.set_connection_timeout(0, 100000);
    while (true) {
      auto res = client.Get("/checkAlive");
      if (res && res->status == 200) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ready.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (run == 0) {
      std::this_thread::sleep_for(std::chrono::seconds(2));  // past the first opening
      idleKiB = residentKiB(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::filesystem::remove_all(dir);
  std::sort(ready.begin(), ready.end());
  std::printf("exec to first answer: median %.1f ms, best %.1f ms, worst %.1f ms over %d runs (budget 50 ms)\n",
              ready[ready.size() / 2], ready.front(), ready.back(), runs);
  std::printf("idle resident memory: %.1f MiB (budget 8 MiB)\n", idleKiB / 1024.0);
  return 0;
}
