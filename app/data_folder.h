// Where Kavel keeps what it makes: its data folder, which holds the work
// folder ("work": uploads, results, checked copies) and the user's files of
// the offline checker (its word list). The first functions are pure; the
// last two ask the system (platform.h). All are safe from any thread.
//
// A program installed in a system folder keeps its data in the user's folder
// (userDataFolder in platform.h). Any other program (the build tree, an
// unpacked zip) keeps it beside itself, and falls back to the user's folder
// when that cannot be written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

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
std::vector<std::string> dataFolderCandidates(const std::string& programFolder, bool programFolderIsSystem,
                                              const std::string& userFolder);

// The data folders of the program in programFolder, in the order of
// dataFolderCandidates.
std::vector<std::string> dataFolders(const std::string& programFolder);

// The data folder's log of failed starts, one line each.
inline constexpr char kLogFileName[] = "kavel.log";

// The folder part of a path ("/a/b/kavel" -> "/a/b", "C:/KAVEL.exe" -> "C:/").
std::string folderOf(const std::string& path);

// The running program's folder (what the program ships beside itself lies
// there: on Windows the dictionary); empty when the system does not say.
std::string programFolder();

// Makes "<data>/work" in the first data folder of the program in
// programFolder where it can be made and a file written in it; its path.
// Error: none could be, naming the folders tried.
[[nodiscard]] base::Result<std::string> prepareWorkFolder(const std::string& programFolder);

// A file of the running program's data folder by its name: in the first data
// folder that holds it, else in the first data folder. Makes nothing. Empty
// when the program's path is unknown.
std::string dataFile(std::string_view name);

}  // namespace app
