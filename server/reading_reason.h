// Why a document could not be read, in Korean, for the upload's reply: the
// readers' reasons (documents/reading_error.h) are turned into words for the
// user once, here at the edge. An error without such a reason keeps its
// English text inside a general sentence.
#pragma once

#include <string>

#include "base/error.h"

namespace server {

std::string readingReason(const base::Error& error);

// Whether the error only says that the document holds no text to check (an
// empty file, a document without subtitles or without eligible texts):
// that is no reading fault.
bool holdsNoText(const base::Error& error);

// Why a file could not be written to the work folder (an upload, a result),
// in Korean: "디스크 공간 부족" for a full disk, else a sentence with the
// system's own words.
std::string storingReason(const base::Error& error);

}  // namespace server
