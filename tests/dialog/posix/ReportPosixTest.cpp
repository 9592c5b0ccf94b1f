// The Report button where POSIX file modes and owners have their say: a report the user may
// not write, and a folder shared with another user.

#include <sys/stat.h>
#include <unistd.h>

#include "DialogFixture.h"
#include "WorkedExample.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

class ReportPosixAsOrdinaryUser : public DialogTest {
 protected:
  void SetUp() override {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, where file modes are not enforced";
    DialogTest::SetUp();
  }
};

TEST_F(ReportPosixAsOrdinaryUser, ReadOnlyReportStaysUnchangedAndNothingIsOpened) {
  WriteFileBytes("ReportOutter.htm", "#LINKS#");
  WriteFileBytes("ReportInner.htm", "#DATE#\n");
  WriteFileBytes("Report.htm", "the earlier report");
  ASSERT_EQ(chmod("Report.htm", 0444), 0);
  OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  Click(IDC_REPORT);
  EXPECT_EQ(BoxesWith("Could not write to report file", "Error Log"), 1);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "the earlier report");
  EXPECT_TRUE(m_opened.empty()) << "the earlier report is not the one asked for";
}

// In a folder shared with another user (a group folder, mode 2770), what that user puts at
// Report.htm is never written through nor replaced, and the report never discloses a file
// that the folder's other users could not read.
class ReportPosixInSharedFolder : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    WriteFileBytes("ReportOutter.htm", "<table>#LINKS#</table>");
    WriteFileBytes("ReportInner.htm", "<tr>#DATE#</tr>");
    WriteFileBytes("victim", "# the victim's shell settings\n");
  }
  // The report is refused: the specified box, then why.
  void ExpectRefused() {
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text, "Could not write to report file");
    EXPECT_EQ(m_boxes[1].text.rfind("Report.htm was not written: it is a link, a file with other names, or another "
                                    "user's file, so it was not replaced.",
                                    0),
              0u)
        << m_boxes[1].text;
    EXPECT_EQ(m_boxes[1].caption, "Error Log");
    EXPECT_TRUE(m_opened.empty());
  }
};

TEST_F(ReportPosixInSharedFolder, ALinkAnotherUserPlantedAtReportIsNotWrittenThrough) {
  fs::create_symlink("victim", "Report.htm");
  if (geteuid() == 0) {
    ASSERT_EQ(lchown("Report.htm", 65534, 65534), 0);
  }
  OpenMain();
  AddEntry(kJanuary);
  Click(IDC_REPORT);
  ExpectRefused();
  EXPECT_EQ(ReadFileBytes("victim"), "# the victim's shell settings\n");
  EXPECT_TRUE(fs::is_symlink("Report.htm"));
}

TEST_F(ReportPosixInSharedFolder, AnotherUsersReportIsNotReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteFileBytes("Report.htm", "theirs");
  ASSERT_EQ(chown("Report.htm", 65534, 65534), 0);
  ASSERT_EQ(chmod("Report.htm", 0666), 0);
  OpenMain();
  AddEntry(kJanuary);
  Click(IDC_REPORT);
  ExpectRefused();
  EXPECT_EQ(ReadFileBytes("Report.htm"), "theirs");
}

TEST_F(ReportPosixInSharedFolder, ATemplateLinkedToAPrivateFileMakesAPrivateReport) {
  WriteFileBytes("id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
  ASSERT_EQ(chmod("id_ed25519", 0600), 0);
  fs::remove("ReportInner.htm");
  fs::create_symlink("id_ed25519", "ReportInner.htm");
  const mode_t oldMask = umask(002);
  OpenMain();
  AddEntry(kJanuary);
  Click(IDC_REPORT);
  umask(oldMask);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_NE(ReadFileBytes("Report.htm").find("PRIVATE KEY"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat("Report.htm", &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the report is readable by others than the key's owner";
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
}

}  // namespace
