// winsock2.h comes before windows.h, and shellapi.h after it.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>
#include <ws2tcpip.h>
// clang-format on

#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "app/data_folder.h"
#include "app/platform.h"
#include "base/wide_text.h"

namespace app {
namespace {

// Windows' "\" between folders becomes "/", which its calls take as well.
std::string forwardSlashes(std::wstring_view path) {
  std::string text = base::narrow(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// Whether the process has the standard handle (a console, a pipe, a file):
// KAVEL.exe started from the desktop has none.
bool hasStandardHandle(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void printLine(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

}  // namespace

namespace {

std::string environmentFolder(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value != nullptr && value[0] != L'\0' ? forwardSlashes(value) : std::string();
}

}  // namespace

std::string userDataFolder() {
  const std::string local = environmentFolder(L"LOCALAPPDATA");
  return local.empty() ? local : local + "/Kavel";
}

bool isSystemProgramFolder(const std::string& folder) {
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
    if (isUnderFolder(folder, environmentFolder(name))) return true;
  }
  return false;
}

std::optional<std::string> executablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::nullopt;
    if (n < buf.size()) return forwardSlashes(std::wstring_view(buf.data(), n));
    if (buf.size() >= 32768) return std::nullopt;
    buf.resize(buf.size() * 2);
  }
}

bool isExistFile(const std::string& path) {
  if (::GetFileAttributesW(base::widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool makeFolder(const std::string& path) {
  return ::CreateDirectoryW(base::widePath(path).c_str(), nullptr) != 0;
}

std::optional<std::string> currentDirectory() {
  DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return std::nullopt;
  std::wstring buf(n, L'\0');
  n = ::GetCurrentDirectoryW(n, buf.data());
  if (n == 0 || n >= buf.size()) return std::nullopt;
  return forwardSlashes(std::wstring_view(buf.data(), n));
}

bool changeDirectory(const std::string& path) {
  return ::SetCurrentDirectoryW(base::widen(path).c_str()) != 0;
}

bool checkMutex() {
  // The handle stays open for the life of the process.
  ::CreateMutexW(nullptr, FALSE, L"mtx_running_kavel");
  return ::GetLastError() != ERROR_ALREADY_EXISTS;
}

void openWeb(const std::string& address) {
  std::string escaped;
  for (char c : address) {
    if (c == '&') escaped += '^';
    escaped += c;
  }
  std::wstring command = L"cmd.exe /C start " + base::widen(escaped);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No console window for cmd.exe: KAVEL.exe has none to lend it.
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
    printLine("cannot start cmd.exe: " + base::systemMessage(::GetLastError()));
    printLine("Open " + address + " in your browser.");
    return;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

std::string portTrouble(int port) {
  // Bind once more, the listener's way, for the system's reason.
  WSADATA wsa;
  ::WSAStartup(MAKEWORD(2, 2), &wsa);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int err = 0;
  SOCKET sock = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (sock == INVALID_SOCKET) {
    err = ::WSAGetLastError();
  } else {
    BOOL yes = TRUE;
    ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) err = ::WSAGetLastError();
    ::closesocket(sock);
  }
  const std::string where = "port " + std::to_string(port);
  if (err == 0 || err == WSAEADDRINUSE || err == WSAEACCES) return where + " is in use";
  return where + ": " + base::systemMessage(static_cast<unsigned long>(err));
}

void prepareProcess() { ::SetConsoleOutputCP(CP_UTF8); }

void useConsole() {
  if (!hasStandardHandle(STD_OUTPUT_HANDLE) && !hasStandardHandle(STD_ERROR_HANDLE) &&
      ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
  }
  ::SetConsoleOutputCP(CP_UTF8);
}

void showStartFailure(const std::string& line) {
  if (hasStandardHandle(STD_ERROR_HANDLE)) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return;
  }
  const wchar_t* quiet = ::_wgetenv(L"KAVEL_NO_DIALOGS");
  if (quiet != nullptr && std::wstring_view(quiet) == L"1") return;
  ::MessageBoxW(nullptr, base::widen(line).c_str(), L"Kavel", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// As _exit on POSIX: no static destructors and no DLL detach code, which
// ExitProcess would run while other threads may hold their locks.
void exitProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  ::ExitProcess(static_cast<UINT>(code));  // not reached
}

bool standardErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

std::vector<std::string> commandLineWords(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(base::narrow(wide[i]));
  ::LocalFree(wide);
  return words;
}

}  // namespace app
