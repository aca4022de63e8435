// The operating-system shell of the program: its own path and folder, the
// single-instance lock, the console, opening addresses in the browser,
// telling why a start failed, and waiting for the end (on Windows, the tray
// icon and its menu). On Windows the same program is built twice: KAVEL.exe
// for the GUI subsystem (no console: the tray program) and KAVEL.com for the
// console subsystem (the command line). One
// implementation per platform (platform_posix.cpp, platform_win32.cpp).
// Paths are UTF-8 with "/" between folders on both; Windows takes "/" too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace app {

// Full path of the running executable (Windows: "\\" given as "/").
std::optional<std::string> executablePath();

// False only when the file system answers "does not exist".
bool isExistFile(const std::string& path);

// Creates one folder with default rights; false on failure.
bool makeFolder(const std::string& path);

// The user's own folder for Kavel's data: POSIX "$XDG_DATA_HOME/kavel" (when
// that is an absolute path), else "$HOME/.local/share/kavel"; Windows
// "%LOCALAPPDATA%/Kavel". Empty when the system does not say.
std::string userDataFolder();

// Whether the program's folder is one that installs put programs in, where a
// user's data does not belong: POSIX a folder ending in usr/bin or
// usr/local/bin; Windows a folder under Program Files.
bool isSystemProgramFolder(const std::string& folder);

std::optional<std::string> currentDirectory();
bool changeDirectory(const std::string& path);

// Takes the process-wide lock "mtx_running_kavel" (on Windows the named mutex;
// only ERROR_ALREADY_EXISTS means another instance). True when this process
// is the only instance; the lock lives until the process ends.
bool checkMutex();

// Opens the address in the user's browser without waiting. POSIX: through
// xdg-open; when no browser can be started, or its starter fails, prints one
// line, "Open <address> in your browser.", and nothing else: the starter's
// own output is discarded. Windows: "cmd.exe /C start <address>" with every
// "&" as "^&", without a console window; when cmd.exe cannot be started,
// prints the system's reason and that line.
void openWeb(const std::string& address);

// Why the TCP port cannot be listened on at 127.0.0.1, to end a sentence:
// "port 30999 is in use by node (pid 1234)", "port 30999 is in use" when the
// holder cannot be found out (another user's), or the system's own reason.
std::string portTrouble(int port);

// Sets the process up before any other thread starts. POSIX: blocks SIGINT
// and SIGTERM, which waitForExitRequest then takes. Windows: a console shows
// UTF-8 output.
void prepareProcess();

// The tray's menu (Windows), in its order: the blog page, a separator, the
// work page, and the exit, which runs onExit, removes the icon and ends the
// process with 0.
struct TrayMenu {
  std::string blogAddress;
  std::string workPageAddress;
  std::function<void()> onExit;
};

// Runs on the main thread until the user asks the program to end.
// POSIX: waits for SIGINT or SIGTERM and returns; the menu is not used.
// Windows: shows the tray icon (icon resource 8, tooltip "카벨"), opens the
// menu at the pointer when a mouse button is released over it, and runs the
// message loop; returns when the loop ends, after printing its error. Error:
// the tray cannot be made or shown, and why. REQUIRES: prepareProcess() was
// called.
[[nodiscard]] base::Result<void> waitForExitRequest(const TrayMenu& menu);

// Shows why the start failed (one line, "Kavel cannot start: ...") where the
// user sees it: on standard error when the process has one (a console, a
// pipe, a file); else, on Windows, in a message box, unless the environment
// variable KAVEL_NO_DIALOGS is "1" (tests, scripts). The caller also keeps
// the line in the data folder's kavel.log.
void showStartFailure(const std::string& line);

// Ends the process at once with the code, flushing standard output first.
[[noreturn]] void exitProcess(int code);

// Whether standard error goes to a terminal (and not to a pipe or a file).
bool standardErrorIsTerminal();

// The words of the command line in UTF-8, the program's name first (on
// Windows read from the wide-character command line, so that Korean file
// names survive).
std::vector<std::string> commandLineWords(int argc, char** argv);

// Readies standard output and error for an answer on the command line.
// Windows: a console shows UTF-8; and KAVEL.exe, which has no console of its
// own, writes to the console of the program that started it (cmd.exe does
// not wait for it there: KAVEL.com is the command line). Nothing elsewhere.
void useConsole();

}  // namespace app
