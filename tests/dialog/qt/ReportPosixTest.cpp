// The Report button where POSIX file modes have their say: a report the user may not write.

#include <sys/stat.h>
#include <unistd.h>

#include "DialogFixture.h"
#include "WorkedExample.h"

using namespace testing_support;

namespace {

class ReportAsOrdinaryUser : public DialogTest {
 protected:
  void SetUp() override {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, where file modes are not enforced";
    DialogTest::SetUp();
  }
};

TEST_F(ReportAsOrdinaryUser, ReadOnlyReportStaysUnchangedAndIsStillOpened) {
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
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
}

}  // namespace
