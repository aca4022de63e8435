// The page files compiled into the program, keyed "www/index.html",
// "www/jquery.js", ... Read-only, built once; safe from any thread.
#pragma once

#include <map>
#include <string_view>

namespace www {
const std::map<std::string_view, std::string_view>& embeddedFiles();
}
