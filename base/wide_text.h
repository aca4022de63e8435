// Windows only: UTF-8 to and from the UTF-16 of Windows' wide-character
// calls, through which every path and text crosses into the system, and the
// system's text for an error code. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Ill-formed input becomes U+FFFD in either direction.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's message for a GetLastError code, in UTF-8 and without its
// line end, from the module's message table when one is given (WinHTTP's
// errors live in winhttp.dll). "error <code>" when there is none.
std::string systemMessage(unsigned long code, const wchar_t* module = nullptr);

}  // namespace base
