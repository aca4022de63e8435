// Why a document does not read (or a kept copy of it cannot be written), as
// a closed list: each reason with its short English message. The readers
// make such errors with readingError, which carries the reason in
// base::Error::reason; callers tell the reason with readingErrorOf, never by
// the message's words. Header only; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace documents {

enum class ReadingError : std::uint8_t {
  kNone,                 // none of these: some other failure
  kEmptyFile,            // fewer than 2 bytes
  kNoSubtitles,          // an SRT without a single entry
  kNoEligibleTexts,      // a document that reads but holds nothing to check
  kSrtTimeLine,          // an index line without its time line
  kSmiNoBody,            // no <BODY> tag
  kSmiNoBodyEnd,         // no </BODY> tag after it
  kSmiSyncNotClosed,     // a SYNC tag without its '>'
  kSmiNoP,               // a SYNC tag without a P tag after it
  kSmiPNotClosed,        // a P tag without its '>'
  kLineTooLong,          // a line over the line scanner's limit
  kTooLarge,             // more bytes than the XML parser takes
  kNotUtf8,              // an XML document in another encoding than UTF-8
  kUnknownEntity,        // a reference to an entity other than the predefined
  kExternalEntity,       // a reference to an external entity
  kUnsupportedEncoding,  // an XML declaration that names another encoding
  kUnsupportedVersion,   // an XML declaration with another version than 1.0
  kWrongRoot,            // detail: the root element's name the kind needs
  kXmlSyntax,            // detail: the parser's words; line: where it stopped
  kUndecodedBytes,       // a kept copy would replace bytes that did not decode
};

inline constexpr ReadingError kLastReadingError = ReadingError::kUndecodedBytes;

// The reason's English message; for kWrongRoot the words before the name,
// for kXmlSyntax those between the parser's words and the line number.
constexpr std::string_view readingMessage(ReadingError reason) {
  using enum ReadingError;
  switch (reason) {
    case kNone:
      return "";
    case kEmptyFile:
      return "empty file";
    case kNoSubtitles:
      return "data is empty";
    case kNoEligibleTexts:
      return "no eligible texts";
    case kSrtTimeLine:
      return "time info read error";
    case kSmiNoBody:
      return "<body> not found";
    case kSmiNoBodyEnd:
      return "</body> not found";
    case kSmiSyncNotClosed:
      return "Bad Syntex sync closer error";
    case kSmiNoP:
      return "Bad Syntex P tag not found";
    case kSmiPNotClosed:
      return "Bad Syntex p tag close error";
    case kLineTooLong:
      return "line too long";
    case kTooLarge:
      return "document too large";
    case kNotUtf8:
      return "not UTF-8";
    case kUnknownEntity:
      return "unknown entity";
    case kExternalEntity:
      return "external entity";
    case kUnsupportedEncoding:
      return "unsupported encoding";
    case kUnsupportedVersion:
      return "unsupported XML version";
    case kWrongRoot:
      return "root element is not ";
    case kXmlSyntax:
      return " at line ";
    case kUndecodedBytes:
      return "undecoded bytes would be lost";
  }
  return "";
}

// The error for reason: kNotFound for kNoEligibleTexts, else kInvalidInput,
// with the reason's message ("root element is not <detail>", "<detail> at
// line <line>").
inline base::Error readingError(ReadingError reason, std::string detail = {}, std::uint32_t line = 0) {
  std::string message(readingMessage(reason));
  if (reason == ReadingError::kWrongRoot) message += detail;
  if (reason == ReadingError::kXmlSyntax) message = detail + message + std::to_string(line);
  const auto code =
      reason == ReadingError::kNoEligibleTexts ? base::ErrorCode::kNotFound : base::ErrorCode::kInvalidInput;
  return base::Error{code, std::move(message), static_cast<std::uint8_t>(reason), std::move(detail), line};
}

inline std::unexpected<base::Error> failReading(ReadingError reason) {
  return std::unexpected(readingError(reason));
}

// The reason error carries; kNone when it carries none of this list.
inline ReadingError readingErrorOf(const base::Error& error) {
  if (error.reason > static_cast<std::uint8_t>(kLastReadingError)) return ReadingError::kNone;
  return static_cast<ReadingError>(error.reason);
}

}  // namespace documents
