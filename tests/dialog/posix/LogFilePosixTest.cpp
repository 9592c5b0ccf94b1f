// diet.dat through the real window where POSIX file systems have their own: symbolic links,
// file modes and folders an ordinary user cannot write.

#include <sys/stat.h>
#include <unistd.h>

#include "DialogFixture.h"
#include "WorkedExample.h"
#include "platform/files/Backups.h"

using namespace testing_support;

namespace {

using LogFilePosixTest = DialogTest;

namespace fs = std::filesystem;

const std::string kExample(kWorkedExampleBytes);

TEST_F(LogFilePosixTest, SavingThroughALinkUpdatesTheTargetAndKeepsLinkAndPermissions) {
  fs::create_directory("data");
  WriteFileBytes("data/log.txt", kExample);
  ASSERT_EQ(chmod("data/log.txt", 0640), 0);
  fs::create_symlink("data/log.txt", "diet.dat");
  OpenMain();
  ASSERT_EQ(m_dialog->m_listLog.GetItemCount(), 2);
  ClickRow(0);
  Click(IDC_REMOVE);
  CloseMain();
  EXPECT_TRUE(fs::is_symlink("diet.dat"));
  EXPECT_EQ(fs::read_symlink("diet.dat"), "data/log.txt");
  EXPECT_EQ(ReadFileBytes("data/log.txt"), kExample.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10));
  struct stat info {};
  ASSERT_EQ(stat("data/log.txt", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(m_boxes.empty());
  // Beside the target, named after it: the backup of the version replaced, and nothing else.
  const std::string backup = platform::StampedName("log.txt", m_now, 0, platform::kBackupSuffix);
  EXPECT_EQ(ReadFileBytes("data/" + backup), kExample);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("data")) ++files;
  EXPECT_EQ(files, 2);
  EXPECT_EQ(Backups(), std::vector<std::string>{}) << "no backup beside the link";
}

// File modes mean nothing to root: these run as an ordinary user (CTest starts the test
// executable a second time through setpriv for them).
class LogFilePosixAsOrdinaryUser : public DialogTest {
 protected:
  void SetUp() override {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, where file modes are not enforced";
    DialogTest::SetUp();
  }
};

TEST_F(LogFilePosixAsOrdinaryUser, ReadOnlyLogIsNotReplacedAndTheFailureIsShownOnce) {
  WriteFileBytes("diet.dat", kExample);
  ASSERT_EQ(chmod("diet.dat", 0444), 0);
  OpenMain();
  ASSERT_EQ(m_dialog->m_listLog.GetItemCount(), 2);
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(m_boxes.size(), 2u) << "the failure, then the rescue file";
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

TEST_F(LogFilePosixAsOrdinaryUser, LogThatCouldNotBeReadAtStartIsNeverReplaced) {
  WriteFileBytes("diet.dat", kExample);
  ASSERT_EQ(chmod("diet.dat", 0200), 0);  // writable but not readable
  OpenMain();
  EXPECT_EQ(AllRows(), Rows{});
  EXPECT_TRUE(m_boxes.empty()) << "loading is silent";
  AddEntry(kJanuary);
  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  ASSERT_EQ(chmod("diet.dat", 0600), 0);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

TEST_F(LogFilePosixAsOrdinaryUser, LogInAReadOnlyFolderIsKeptWhole) {
  WriteFileBytes("diet.dat", kExample);
  OpenMain();
  ASSERT_EQ(chmod(Dir().c_str(), 0555), 0);
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  CloseMain();
  ASSERT_EQ(chmod(Dir().c_str(), 0755), 0);
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

// diet.dat swapped for a link while the window is open (another user of a shared folder, say):
// the save does not write the log where that link leads, but keeps the entries in a rescue file
// and says why.
TEST_F(LogFilePosixTest, ALogSwappedForALinkWhileTheWindowIsOpenIsNotWrittenThrough) {
  WriteFileBytes("diet.dat", kExample);
  WriteFileBytes("victim", "# the victim's shell settings\n");
  OpenMain();
  AddEntry({"2006-03-05", "1; touch $HOME/.owned #", "101", "40", "34", "58", "93"});
  fs::remove("diet.dat");
  fs::create_symlink("victim", "diet.dat");
  CloseMain();
  EXPECT_EQ(ReadFileBytes("victim"), "# the victim's shell settings\n");
  EXPECT_TRUE(fs::is_symlink("diet.dat"));
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0].text, "Save to File");
  EXPECT_NE(m_boxes[1].text.find("diet.dat was not saved: it became a link to another file while the program was open"),
            std::string::npos)
      << m_boxes[1].text;
  const auto rescued = RescueFiles();
  ASSERT_EQ(rescued.size(), 1u);
  EXPECT_NE(ReadFileBytes(rescued[0]).find("DATE=2006-03-05\r\n"), std::string::npos);
  EXPECT_TRUE(Backups().empty()) << "nothing was backed up beside the link's target";
}

}  // namespace
