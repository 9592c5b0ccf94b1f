// Whether the program may use the folder it was started in: the rule both systems share. The
// Windows program asks it at start-up with what the system gave it (tests/wine/e2e_long_path.sh
// shows the box through the real program under Wine).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/StartFolder.h"

namespace {

using platform::StartFolder;
using platform::UnusableStartFolderText;

const std::vector<std::string> kSystemFolders = {"C:\\windows", "C:\\windows\\system32"};

struct FolderCase {
  const char* name;
  StartFolder folder;
  bool usable;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class StartFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(StartFolderTest, UsableOrTheBoxNamesTheFolder) {
  const FolderCase& c = GetParam();
  const std::string text = UnusableStartFolderText(c.folder);
  if (c.usable) {
    EXPECT_EQ(text, "");
    return;
  }
  ASSERT_NE(text, "");
  EXPECT_NE(text.find("The folder Girthminder was started in cannot"), std::string::npos) << text;
  EXPECT_NE(text.find("Nothing was read or saved."), std::string::npos) << text;
  if (!c.folder.path.empty()) {
    EXPECT_NE(text.find("\r\n" + c.folder.path + "\r\n"), std::string::npos) << "the folder is named: " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StartFolderTest,
    ::testing::Values(FolderCase{"TheUsersFolder", {true, "C:\\Users\\me\\Documents\\diet", kSystemFolders}, true},
                      FolderCase{"AFolderInsideTheWindowsFolder", {true, "C:\\windows\\temp", kSystemFolders}, true},
                      FolderCase{"ALongFolderKept", {true, "C:\\" + std::string(300, 'a'), kSystemFolders}, true},
                      FolderCase{"TheRootOfADrive", {true, "C:\\", kSystemFolders}, true},
                      // What Windows and Wine give a process whose own folder they could not give it.
                      FolderCase{"TheWindowsFolder", {true, "C:\\windows", kSystemFolders}, false},
                      FolderCase{"TheWindowsFolderInOtherCase", {true, "C:\\WINDOWS", kSystemFolders}, false},
                      FolderCase{"TheWindowsFolderWithASeparator", {true, "c:\\Windows\\", kSystemFolders}, false},
                      FolderCase{"TheSystemFolder", {true, "C:\\Windows\\System32", kSystemFolders}, false},
                      FolderCase{"AFolderThatCannotBeReached", {false, "D:\\gone", kSystemFolders}, false},
                      FolderCase{"AFolderTheSystemCannotName", {false, "", kSystemFolders}, false},
                      // A system that names no folders of its own never swaps the folder.
                      FolderCase{"NoSystemFoldersNamed", {true, "C:\\windows", {}}, true},
                      FolderCase{"AnEmptySystemFolderMatchesNothing", {true, "", {""}}, true}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
