// Errors as values. Every fallible function returns Result<T>; nothing throws
// across a module boundary. Messages are short English texts that callers may
// show or compare ("empty file", "bad file name").
#pragma once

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
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorCode code, std::string message) {
  return std::unexpected(Error{code, std::move(message)});
}

}  // namespace base
