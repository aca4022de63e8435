// File names that come with requests: the document's own helpers
// (documents/file_names.h), by the names the endpoints use.
#pragma once

#include "documents/file_names.h"

namespace server {

using documents::reduceName;
using documents::splitFilename;
using documents::SplitName;

}  // namespace server
