#include "app/data_folder.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(DataFolderTest, SystemBinFolders) {
  const std::pair<const char*, bool> cases[] = {
      {"/usr/bin", true},
      {"/usr/local/bin", true},
      {"/usr/bin/", true},
      {"/tmp/unpacked/usr/bin", true},  // a package unpacked with dpkg -x
      {"usr/bin", true},
      {"/usr/sbin", false},
      {"/home/kim/kavel/build", false},
      {"/home/kim/myusr/bin", false},
      {"/usr/bin/kavel", false},
  };
  for (const auto& [folder, system] : cases) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(isSystemBinFolder(folder), system);
  }
}

TEST(DataFolderTest, UnderAFolderWhateverTheCaseAndSlashes) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"C:/Program Files/Kavel", "C:\\Program Files", true},
      {"c:/program files/kavel", "C:\\Program Files\\", true},
      {"C:/Program Files", "C:/Program Files", true},
      {"C:/Program Files (x86)/Kavel", "C:/Program Files", false},
      {"C:/Users/김/Kavel", "C:/Program Files", false},
      {"C:/Program Files/Kavel", "", false},
  };
  for (const auto& [path, root, under] : cases) {
    SCOPED_TRACE(std::string(path) + " in " + root);
    EXPECT_EQ(isUnderFolder(path, root), under);
  }
}

TEST(DataFolderTest, CandidatesInOrder) {
  using List = std::vector<std::string>;
  EXPECT_EQ(dataFolderCandidates("/opt/kavel", false, "/home/kim/.local/share/kavel"),
            (List{"/opt/kavel", "/home/kim/.local/share/kavel"}));
  EXPECT_EQ(dataFolderCandidates("/usr/bin", true, "/home/kim/.local/share/kavel"),
            (List{"/home/kim/.local/share/kavel"}));
  EXPECT_EQ(dataFolderCandidates("/opt/kavel", false, ""), (List{"/opt/kavel"}));
  EXPECT_EQ(dataFolderCandidates("/usr/bin", true, ""), List{});
}

TEST(DataFolderTest, FolderOfAPath) {
  EXPECT_EQ(folderOf("/opt/kavel/kavel"), "/opt/kavel");
  EXPECT_EQ(folderOf("/kavel"), "/");
  EXPECT_EQ(folderOf("kavel"), ".");
  EXPECT_EQ(folderOf("C:/Users/김/KAVEL.exe"), "C:/Users/김");
  EXPECT_EQ(folderOf("C:/KAVEL.exe"), "C:/");
}

}  // namespace
}  // namespace app
