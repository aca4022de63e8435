// The operating-system shell of the program: its own path and folder, the
// single-instance lock, the console, opening addresses in the browser, and
// waiting for the end. One implementation per platform (platform_posix.cpp).
#pragma once

#include <optional>
#include <string>

namespace app {

// Full path of the running executable.
std::optional<std::string> executablePath();

// False only when the file system answers "does not exist".
bool isExistFile(const std::string& path);

// Creates one folder with default rights; false on failure.
bool makeFolder(const std::string& path);

std::optional<std::string> currentDirectory();
bool changeDirectory(const std::string& path);

// Takes the process-wide lock "mtx_running_kavel". True when this process is
// the only instance; the lock lives until the process ends.
bool checkMutex();

// Hides the console window when this process owns it.
void hideConsole();

// Opens the address in the user's browser without waiting. When no browser
// can be started, or its starter fails, prints one line, "Open <address> in
// your browser.", and nothing else: the starter's own output is discarded.
void openWeb(const std::string& address);

// Why the TCP port cannot be listened on at 127.0.0.1, to end a sentence:
// "port 30999 is in use by node (pid 1234)", "port 30999 is in use" when the
// holder cannot be found out (another user's), or the system's own reason.
std::string portTrouble(int port);

// Blocks the calling thread until the user asks the program to end (on
// POSIX: SIGINT or SIGTERM). REQUIRES: blockExitSignals() was called before
// any other thread started.
void blockExitSignals();
void waitForExitRequest();

// Ends the process at once with the code, flushing standard output first.
[[noreturn]] void exitProcess(int code);

// Whether standard error goes to a terminal (and not to a pipe or a file).
bool standardErrorIsTerminal();

}  // namespace app
