// diet.dat through the real window where POSIX file systems have their own: links, file modes
// and folders an ordinary user cannot write.

#include <sys/stat.h>
#include <unistd.h>

#include "DialogFixture.h"
#include "WorkedExample.h"
#include "platform/files/Backups.h"

using namespace testing_support;

namespace {

using LogFileTest = DialogTest;

namespace fs = std::filesystem;

const std::string kExample(kWorkedExampleBytes);

// The hard link names the same file as diet.dat. After the save the two names no longer name the
// same file, and the link still holds the old bytes. So the save puts a new file under the name
// instead of rewriting the existing file in place.
TEST_F(LogFileTest, ASaveReplacesTheFileSoAnotherHardLinkKeepsTheOldVersion) {
  WriteFileBytes("diet.dat", kExample);
  fs::create_hard_link("diet.dat", "other-name.dat");
  OpenMain();
  AddEntry({"2006-02-14", "81.0", "102", "40", "35", "59", "94"});
  CloseMain();
  EXPECT_NE(ReadFileBytes("diet.dat"), kExample);
  EXPECT_EQ(ReadFileBytes("other-name.dat"), kExample) << "the other name still leads to the old version";
  EXPECT_FALSE(fs::equivalent("diet.dat", "other-name.dat"));
}

TEST_F(LogFileTest, SavingThroughALinkUpdatesTheTargetAndKeepsLinkAndPermissions) {
  fs::create_directory("data");
  WriteFileBytes("data/log.txt", kExample);
  // 0640 is checked again after the save, so the new file must take on the target's permission
  // bits.
  ASSERT_EQ(chmod("data/log.txt", 0640), 0);
  fs::create_symlink("data/log.txt", "diet.dat");
  OpenMain();
  ASSERT_EQ(m_dialog->m_listLog.GetItemCount(), 2);
  ClickRow(0);
  Click(IDC_REMOVE);
  CloseMain();
  EXPECT_TRUE(fs::is_symlink("diet.dat"));
  EXPECT_EQ(fs::read_symlink("diet.dat"), "data/log.txt");
  // 25+17+13+11+9+8+8+10 = 101. Once one of the two entries is removed, the target holds exactly
  // the example's first 101 bytes.
  EXPECT_EQ(ReadFileBytes("data/log.txt"), kExample.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10));
  struct stat info {};
  ASSERT_EQ(stat("data/log.txt", &info), 0);
  // Masking with 07777 drops the file-type bits, so only the permission, setuid, setgid and sticky
  // bits are compared.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(m_boxes.empty());
  // Beside the target, named after it: the backup of the version replaced, and nothing else.
  const std::string backup = platform::StampedName("log.txt", m_now, 0, platform::kBackupSuffix);
  EXPECT_EQ(ReadFileBytes("data/" + backup), kExample);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("data")) ++files;
  // Two entries in data/: the rewritten target and its one backup.
  EXPECT_EQ(files, 2);
  EXPECT_EQ(Backups(), std::vector<std::string>{}) << "no backup beside the link";
}

// File modes mean nothing to root: these run as an ordinary user (CTest starts the test
// executable a second time through setpriv for them).
class AsOrdinaryUser : public DialogTest {
 protected:
  void SetUp() override {
    // The skip comes before DialogTest::SetUp, so a skipped test leaves nothing for the fixture to
    // prepare or tidy.
    if (geteuid() == 0) GTEST_SKIP() << "running as root, where file modes are not enforced";
    DialogTest::SetUp();
  }
};

TEST_F(AsOrdinaryUser, ReadOnlyLogIsNotReplacedAndTheFailureIsShownOnce) {
  WriteFileBytes("diet.dat", kExample);
  // The log is still readable, so loading gives two rows, but the save cannot write it.
  ASSERT_EQ(chmod("diet.dat", 0444), 0);
  OpenMain();
  ASSERT_EQ(m_dialog->m_listLog.GetItemCount(), 2);
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  CloseMain();
  // Exactly one error box for the save, even though closing both tries to save and then offers a
  // rescue file.
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(m_boxes.size(), 2u) << "the failure, then the rescue file";
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

TEST_F(AsOrdinaryUser, LogThatCouldNotBeReadAtStartIsNeverReplaced) {
  WriteFileBytes("diet.dat", kExample);
  ASSERT_EQ(chmod("diet.dat", 0200), 0);  // writable but not readable
  OpenMain();
  // An unreadable log loads as an empty list, with no box.
  EXPECT_EQ(AllRows(), Rows{});
  EXPECT_TRUE(m_boxes.empty()) << "loading is silent";
  AddEntry(kJanuary);
  CloseMain();
  // The mode allows writing, yet the save is refused. Writing would replace entries that were
  // never read.
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  // Read permission is put back only so the test can compare the bytes.
  ASSERT_EQ(chmod("diet.dat", 0600), 0);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

TEST_F(AsOrdinaryUser, LogInAReadOnlyFolderIsKeptWhole) {
  WriteFileBytes("diet.dat", kExample);
  OpenMain();
  // The folder is made read-only after loading, so the load succeeds. The log file itself stays
  // writable, but a save that puts a new file in place needs to write to the folder.
  ASSERT_EQ(chmod(Dir().c_str(), 0555), 0);
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  CloseMain();
  // The folder's mode is restored before any check, so the fixture can still clean it up when a
  // check fails.
  ASSERT_EQ(chmod(Dir().c_str(), 0755), 0);
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

}  // namespace
