// Where Kavel keeps what it makes: its data folder, which holds the work
// folder ("work": uploads, results, checked copies) and the user's files of
// the offline checker. Pure functions, safe from any thread; start-up makes
// and probes the candidates (startup.cpp).
//
// A program installed in a system folder keeps its data in the user's folder
// (userDataFolder in platform.h). Any other program (the build tree, an
// unpacked zip) keeps it beside itself, and falls back to the user's folder
// when that cannot be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// True for a folder ending in "usr/bin" or "usr/local/bin" (a trailing "/"
// aside), where an installed program lives.
bool isSystemBinFolder(std::string_view folder);

// True when path is root itself or lies below it; compared without regard to
// ASCII case and with "\\" taken as "/" (Windows paths). False for an empty
// root.
bool isUnderFolder(std::string_view path, std::string_view root);

// The data folders to try, in order: the program's folder unless it is a
// system folder, then the user's (when known). Both as given, "/"-separated.
std::vector<std::string> dataFolderCandidates(const std::string& programFolder,
                                              bool programFolderIsSystem,
                                              const std::string& userFolder);

}  // namespace app
