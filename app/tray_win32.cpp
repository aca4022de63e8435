// The tray: a hidden window that receives the icon's mouse messages, the
// icon in the notification area, its popup menu, and the message loop on
// the main thread (waitForExitRequest of platform.h).
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h
// clang-format on

#include <cstdio>

#include "app/platform.h"
#include "base/wide_text.h"

namespace app {
namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
constexpr int kIconResource = 8;
enum Command : UINT { kBlog = 1, kWorkPage, kExit };

struct Tray {
  const TrayMenu* menu = nullptr;
  NOTIFYICONDATAW icon{};
  UINT taskbarCreated = 0;  // the shell's message after it (re)started
};
Tray tray;  // the main thread's alone

// The menu at the pointer, 5 pixels higher, made anew each time.
void showMenu(HWND window) {
  POINT at{};
  ::GetCursorPos(&at);
  HMENU popup = ::CreatePopupMenu();
  if (popup == nullptr) return;
  ::AppendMenuW(popup, MF_STRING, kBlog, L"타몽길's 카벨");
  ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(popup, MF_STRING, kWorkPage, L"작업페이지 열기");
  ::AppendMenuW(popup, MF_STRING, kExit, L"종료");
  // The menu closes on a click elsewhere only when its window is in front.
  ::SetForegroundWindow(window);
  const UINT chosen =
      static_cast<UINT>(::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                         at.x, at.y - 5, 0, window, nullptr));
  ::DestroyMenu(popup);
  ::PostMessageW(window, WM_NULL, 0, 0);
  switch (chosen) {
    case kBlog:
      openWeb(tray.menu->blogAddress);
      break;
    case kWorkPage:
      openWeb(tray.menu->workPageAddress);
      break;
    case kExit:
      if (tray.menu->onExit) tray.menu->onExit();
      ::Shell_NotifyIconW(NIM_DELETE, &tray.icon);  // a failure changes nothing
      exitProcess(0);
    default:
      break;
  }
}

LRESULT CALLBACK trayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kIconMessage && wParam == kIconId) {
    const UINT mouse = LOWORD(lParam);
    if (mouse == WM_LBUTTONUP || mouse == WM_RBUTTONUP) showMenu(window);
    return 0;
  }
  if (message == tray.taskbarCreated && message != 0) {
    ::Shell_NotifyIconW(NIM_ADD, &tray.icon);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

std::unexpected<base::Error> trayFailed(const char* what) {
  return base::fail(base::ErrorCode::kIo, std::string(what) + ": " + base::systemMessage(::GetLastError()));
}

}  // namespace

base::Result<void> waitForExitRequest(const TrayMenu& menu) {
  tray.menu = &menu;
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = trayWindowProc;
  type.hInstance = self;
  type.lpszClassName = L"KavelTray";
  if (::RegisterClassExW(&type) == 0) return trayFailed("cannot create the tray");
  HWND window = ::CreateWindowExW(0, type.lpszClassName, L"Kavel", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                  nullptr, self, nullptr);
  if (window == nullptr) return trayFailed("cannot create the tray");
  tray.taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");

  NOTIFYICONDATAW& icon = tray.icon;
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  icon.uID = kIconId;
  icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  icon.uCallbackMessage = kIconMessage;
  // At the system's standard icon size; the shell fits it into the tray.
  icon.hIcon = static_cast<HICON>(
      ::LoadImageW(self, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  if (icon.hIcon == nullptr) icon.hIcon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  ::lstrcpynW(icon.szTip, L"카벨", sizeof icon.szTip / sizeof icon.szTip[0]);
  if (!::Shell_NotifyIconW(NIM_ADD, &icon)) return trayFailed("cannot show the tray icon");

  MSG message;
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return {};
    if (got == -1) {
      std::printf("tray: %s\n", base::systemMessage(::GetLastError()).c_str());
      std::fflush(stdout);
      return {};
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace app
