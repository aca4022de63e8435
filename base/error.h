// Errors as values. Every fallible function returns Result<T>; nothing throws
// across a module boundary. Messages are short English texts to show or log
// ("empty file", "bad file name"). A module whose callers must tell its
// failures apart gives them a closed list of reasons of its own and carries
// one in `reason`; callers match that, never the message's words.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace base {

enum class ErrorCode {
  kInvalidInput,  // the input is malformed or refused
  kNotFound,      // a file, key or field is missing
  kPermission,    // the file system refused access
  kIo,            // the file system failed
  kNoSpace,       // the disk (or the user's quota) is full
  kNetwork,       // the outside service could not be reached or answered badly
  kTimeout,       // the outside service did not answer in time: worth one more try
  kUnavailable,   // the connection was refused or hung up: worth one more try
  kInternal,      // a library failed in a way the input does not explain
};

struct Error {
  ErrorCode code;
  std::string message;
  // The reason in the closed list of the module that made the error, 0 for
  // none; only that module's list gives the number its meaning. What varies
  // within a reason (a name, a parser's words, a line number) is in the
  // message and, for callers to use, in detail and line.
  std::uint8_t reason = 0;
  std::string detail = {};
  std::uint32_t line = 0;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorCode code, std::string message) {
  return std::unexpected(Error{code, std::move(message)});
}

}  // namespace base
