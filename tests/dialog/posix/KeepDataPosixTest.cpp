// Nothing the user had is lost where POSIX file systems have their own: the file's ACL,
// extended attributes and group, FIFOs and sockets, links that would make the report the log,
// and a folder an ordinary user cannot write. Each test names the point of issue 11 that it shows.

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "KeepDataFixture.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

class KeepDataPosixTest : public KeepDataTest {
 protected:
  void TearDown() override {
    alarm(0);
    KeepDataTest::TearDown();
  }
};

bool HaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// Point 5: the file's ACL and extended attributes are kept across the save.
TEST_F(KeepDataPosixTest, Point5_TheAclAndExtendedAttributesAreKept) {
  if (!HaveTool("setfacl") || !HaveTool("getfacl")) GTEST_SKIP() << "setfacl and getfacl (package acl) are missing";
  WriteFileBytes("diet.dat", kLog);
  ASSERT_EQ(chmod("diet.dat", 0640), 0);
  if (std::system("setfacl -m u:nobody:rw- diet.dat 2>/dev/null") != 0)
    GTEST_SKIP() << "this file system does not support POSIX ACLs: " << Output("stat -f -c %T .");
  std::cout << "[   INFO   ] POSIX ACLs are supported here (" << Output("stat -f -c %T . | tr -d '\\n'") << ")\n";
  const bool userAttributes = setxattr("diet.dat", "user.girthminder.note", "kept", 4, 0) == 0;
  if (!userAttributes) std::cout << "[   INFO   ] no user extended attributes on this file system\n";
  const std::string aclBefore = Output("getfacl -cp diet.dat");
  ASSERT_NE(aclBefore.find("user:nobody:rw-"), std::string::npos) << aclBefore;
  struct stat before {};
  ASSERT_EQ(stat("diet.dat", &before), 0);

  OpenMain();
  AddEntry(kAdded);
  CloseMain();
  ASSERT_TRUE(m_boxes.empty());
  ASSERT_EQ(ReadFileBytes("diet.dat"), kLog + kAddedRecord);
  EXPECT_EQ(Output("getfacl -cp diet.dat"), aclBefore) << "the ACL changed";
  struct stat after {};
  ASSERT_EQ(stat("diet.dat", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << "the group gained or lost access";
  if (userAttributes) {
    char value[16] = {};
    EXPECT_EQ(getxattr("diet.dat", "user.girthminder.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
}

// Point 5, the group: a member of the file's group saves; the file keeps its group, so that
// its owner (through the group) keeps access. CTest runs this as an ordinary user who belongs
// to a second group.
TEST_F(KeepDataPosixTest, Point5_AsGroupMember_TheFileKeepsItsGroup) {
  gid_t groups[16];
  const int count = getgroups(16, groups);
  gid_t other = static_cast<gid_t>(-1);
  for (int i = 0; i < count; ++i)
    if (groups[i] != getegid()) other = groups[i];
  if (geteuid() == 0 || other == static_cast<gid_t>(-1))
    GTEST_SKIP() << "needs an ordinary user with a second group (the dialog.as_group_member test)";
  WriteFileBytes("diet.dat", kLog);
  ASSERT_EQ(chown("diet.dat", static_cast<uid_t>(-1), other), 0);
  ASSERT_EQ(chmod("diet.dat", 0660), 0);
  OpenMain();
  AddEntry(kAdded);
  CloseMain();
  ASSERT_TRUE(m_boxes.empty());
  struct stat after {};
  ASSERT_EQ(stat("diet.dat", &after), 0);
  EXPECT_EQ(after.st_gid, other) << "the file took the saver's own group";
  EXPECT_EQ(after.st_mode & 07777, 0660u);
}

// Point 7: a FIFO, a socket or a device is never read or written: nothing waits for a writer
// that never speaks. An alarm ends the test process should anything block.
TEST_F(KeepDataPosixTest, Point7_FifosAndSocketsNeitherBlockNorAreReplaced) {
  alarm(60);
  // diet.dat a FIFO with a silent writer: the window opens empty, the save is refused and
  // the entries rescued.
  ASSERT_EQ(mkfifo("diet.dat", 0600), 0);
  const int writer = open("diet.dat", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  OpenMain();
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  EXPECT_TRUE(m_boxes.empty()) << "loading is silent";

  // The templates and Report.htm as FIFOs with silent writers too.
  ASSERT_EQ(mkfifo("ReportInner.htm", 0600), 0);
  const int innerWriter = open("ReportInner.htm", O_RDWR | O_NONBLOCK);
  ASSERT_EQ(mkfifo("Report.htm", 0600), 0);
  const int reportWriter = open("Report.htm", O_RDWR | O_NONBLOCK);
  WriteFileBytes("ReportOutter.htm", "<p>#LINKS#</p>");
  AddEntry(kAdded);
  Click(IDC_REPORT);
  EXPECT_EQ(BoxesSaying("Error loading file"), 1) << "the entry template is not a file";
  EXPECT_EQ(BoxesSaying("Could not write to report file"), 1);
  EXPECT_TRUE(fs::is_fifo("Report.htm"));
  EXPECT_TRUE(fs::is_fifo("ReportInner.htm"));

  m_boxes.clear();
  CloseMain();
  EXPECT_EQ(RescuedBytes(), kHeader + kAddedRecord);
  EXPECT_TRUE(fs::is_fifo("diet.dat"));
  close(writer);
  close(innerWriter);
  close(reportWriter);

  // diet.dat a socket: the same.
  fs::remove("diet.dat");
  ClearRescueFiles();
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (Dir() / "diet.dat").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  m_boxes.clear();
  OpenMain();
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  AddEntry(kAdded);
  CloseMain();
  EXPECT_EQ(RescuedBytes(), kHeader + kAddedRecord);
  EXPECT_TRUE(fs::is_socket("diet.dat"));
  close(sock);
}

// Point 9: a Report.htm that is the log (or a template) is never written over.
TEST_F(KeepDataPosixTest, Point9_AReportThatIsTheLogOrATemplateIsRefused) {
  WriteFileBytes("ReportOutter.htm", "<table>#LINKS#</table>");
  WriteFileBytes("ReportInner.htm", "<tr>#DATE#</tr>");
  const struct {
    const char* what;
    std::function<void()> make;
    const char* victim;
  } cases[] = {
      {"a symbolic link to diet.dat", [] { fs::create_symlink("diet.dat", "Report.htm"); }, "diet.dat"},
      {"a hard link of diet.dat", [] { fs::create_hard_link("diet.dat", "Report.htm"); }, "diet.dat"},
      {"a link to the page template", [] { fs::create_symlink("ReportOutter.htm", "Report.htm"); }, "ReportOutter.htm"},
      {"a link to the entry template", [] { fs::create_symlink("ReportInner.htm", "Report.htm"); }, "ReportInner.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("diet.dat", kLog);
    fs::remove("Report.htm");
    c.make();
    const std::string before = ReadFileBytes(c.victim);
    m_boxes.clear();
    OpenMain();
    Click(IDC_REPORT);
    EXPECT_EQ(BoxesSaying("Could not write to report file"), 1);
    EXPECT_EQ(ReadFileBytes(c.victim), before) << "the report was written into " << c.victim;
    m_dialog->EndDialog(IDCANCEL);  // ends without saving through the refused file
    PumpEvents();
    EXPECT_EQ(ReadFileBytes(c.victim), before);
  }
}

// Point 10, as an ordinary user: a read-only folder.
TEST_F(KeepDataPosixTest, Point10_AsOrdinaryUser_AReadOnlyFolderLeavesTheEntriesInARescueFile) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, where file modes are not enforced";
  WriteFileBytes("diet.dat", kLog);
  OpenMain();
  ASSERT_EQ(chmod(Dir().c_str(), 0555), 0);
  AddEntry(kAdded);
  CloseMain();
  ASSERT_EQ(chmod(Dir().c_str(), 0755), 0);
  EXPECT_EQ(RescuedBytes(), kLog + kAddedRecord);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kLog);
}

}  // namespace
