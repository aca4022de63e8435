// The page files compiled into the program, keyed "www/index.html",
// "www/jquery.js", ... Read-only, built once; safe from any thread.
#pragma once

#include <map>
#include <string_view>

namespace www {

// One page file as compiled in: its bytes, packed with gzip (RFC 1952) when
// the build packs them (KAVEL_WWW_GZIP, the Windows build).
struct EmbeddedFile {
  std::string_view bytes;
  bool gzipped = false;
};

const std::map<std::string_view, EmbeddedFile>& embeddedFiles();

}  // namespace www
