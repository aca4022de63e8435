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

// A UTF-8 path for the system's wide-character file calls, in its long form
// ("\\?\C:\...", "\\?\UNC\server\share\..."), which has no 260-character
// limit: made absolute (a relative path from the current folder, as the
// system would take it), with "\" between folders and "." and ".." resolved,
// as the long form takes every name as it is. A device path ("\\.\", or a
// device's name such as "NUL") or one in the long form already stays as it
// is.
std::wstring widePath(std::string_view utf8);

// The same path in UTF-8, for libraries that open the long form themselves
// (Hunspell does, through the wide calls).
std::string longPath(std::string_view utf8);

// The system's message for a GetLastError code, in UTF-8 and without its
// line end, from the module's message table when one is given (WinHTTP's
// errors live in winhttp.dll). "error <code>" when there is none.
std::string systemMessage(unsigned long code, const wchar_t* module = nullptr);

}  // namespace base
