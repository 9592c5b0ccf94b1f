// Help and F1 open the manual installed with the program, wherever the installation put it; the
// Help button falls back to the online address when no manual is installed.

#include "DialogFixture.h"
#include "platform/WinApp.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

struct ManualLayout {
  const char* reason;
  std::vector<fs::path> files;  // made under the installation's prefix
  fs::path opened;              // what Help opens, under the prefix; empty: the online address
};

void PrintTo(const ManualLayout& c, std::ostream* os) { *os << c.reason; }

class HelpTest : public DialogTest, public ::testing::WithParamInterface<ManualLayout> {
 protected:
  // The layout's files made under a prefix of the test's own, with the program in its bin/.
  fs::path Install(const ManualLayout& c) {
    fs::path prefix = fs::absolute(Dir() / "prefix");
    fs::create_directories(prefix / "bin");
    for (const fs::path& file : c.files) {
      fs::create_directories((prefix / file).parent_path());
      WriteFileBytes(prefix / file, "<html>manual</html>");
    }
    platform::SetProgramPathForTests((prefix / "bin" / "girthminder").string());
    return prefix;
  }
  void TearDown() override {
    platform::SetProgramPathForTests("girthminder");
    DialogTest::TearDown();
  }
};

TEST_P(HelpTest, HelpAndF1OpenTheInstalledManual) {
  const ManualLayout& c = GetParam();
  const fs::path prefix = Install(c);

  OpenMain();
  Click(IDC_MANUAL);
  ASSERT_EQ(m_opened.size(), 1u);
  if (c.opened.empty()) {
    EXPECT_EQ(m_opened[0].rfind("https://", 0), 0u) << m_opened[0];
    EXPECT_EQ(m_opened[0].substr(m_opened[0].size() - 11), "/manual.htm");
  } else {
    EXPECT_EQ(m_opened[0], (prefix / c.opened).string());
  }

  // F1 reaches the application's help: the installed manual, or nothing.
  CWinApp app;
  m_opened.clear();
  app.OnHelp();
  EXPECT_EQ(m_opened, c.opened.empty() ? std::vector<std::string>{} : std::vector{(prefix / c.opened).string()});
  EXPECT_TRUE(m_boxes.empty());
}

// With no program to open the manual, Help and F1 say where it is instead of doing nothing.
TEST_P(HelpTest, WithNoProgramToOpenItABoxSaysWhereTheManualIs) {
  const ManualLayout& c = GetParam();
  const fs::path prefix = Install(c);
  m_shellOpens = false;

  OpenMain();
  Click(IDC_MANUAL);
  ASSERT_EQ(m_opened.size(), 1u);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text,
            "The manual is\r\n" + m_opened[0] + "\r\nbut no program could open it. Open it with a web browser.");
  EXPECT_EQ(m_boxes[0].caption, "Help");
  EXPECT_EQ(m_boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));

  CWinApp app;
  m_boxes.clear();
  app.OnHelp();
  if (c.opened.empty()) {
    EXPECT_TRUE(m_boxes.empty()) << "F1 with no manual installed opens nothing and says nothing";
  } else {
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "The manual is\r\n" + (prefix / c.opened).string() +
                                   "\r\nbut no program could open it. Open it with a web browser.");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HelpTest,
    ::testing::Values(ManualLayout{"Beside the program, as the zip has it",
                                   {fs::path("bin") / "manual.htm"},
                                   fs::path("bin") / "manual.htm"},
                      ManualLayout{"In the prefix's share folder, as installed",
                                   {fs::path("share") / "girthminder" / "manual.htm"},
                                   fs::path("share") / "girthminder" / "manual.htm"},
                      ManualLayout{"Beside the program before the share folder",
                                   {fs::path("bin") / "manual.htm", fs::path("share") / "girthminder" / "manual.htm"},
                                   fs::path("bin") / "manual.htm"},
                      ManualLayout{"None installed", {}, {}},
                      ManualLayout{"Only the other files of the share folder",
                                   {fs::path("share") / "girthminder" / "templates" / "ReportInner.htm"},
                                   {}}),
    [](const ::testing::TestParamInfo<ManualLayout>& info) { return TestNameFrom(info.param.reason); });

}  // namespace
