// The Report button through the real window: Report.htm from the two templates, and the shell.

#include <cerrno>
#include <chrono>

#include "DialogFixture.h"
#include "platform/files/FileFaults.h"
#include "platform/files/TextLimit.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const MeasurementEntry kRows[] = {
    // added in this order, so the list shows them bottom to top
    {"2006-01-03", "85.0", "106", "42", "36", "61", "99"}, {"2006-01-10", "84.2", "105", "42", "36", "61", "98"},
    {"2006-01-17", "83.9", "105", "41", "35", "60", "97"}, {"2006-01-24", "83.1", "104", "41", "35", "60", "97"},
    {"2006-01-31", "82.5", "104", "41", "35", "60", "96"},
};

class ReportTest : public DialogTest {
 protected:
  void AddFiveRows() {
    for (const MeasurementEntry& entry : kRows) AddEntry(entry);
  }
};

TEST_F(ReportTest, RowsFillTheEntryTemplateInListOrderAndTheFormEndsOnTheBottomRow) {
  WriteFileBytes("ReportOutter.htm", "<table>\n#LINKS#</table>\n");
  WriteFileBytes("ReportInner.htm", "<tr><td>#DATE#</td><td>#WEIGHT#</td><td>#WAIST#</td></tr>\n");
  OpenMain();
  AddFiveRows();
  Type(IDC_WEIGHT, "typed");
  Click(IDC_REPORT);
  std::string expected = "<table>\r\n";
  for (int i = 4; i >= 0; --i)
    expected += "<tr><td>" + kRows[i][kDate] + "</td><td>" + kRows[i][kWeight] + "</td><td>" + kRows[i][kWaist] +
                "</td></tr>\r\n";
  expected += "</table>\r\n";
  EXPECT_EQ(ReadFileBytes("Report.htm"), expected);
  EXPECT_EQ(FormTexts(), std::vector<std::string>(kRows[0].begin(), kRows[0].end()));
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(Text(IDC_COUNT), "5");
}

TEST_F(ReportTest, EmptyListRemovesLinksAndLeavesTheForm) {
  WriteFileBytes("ReportOutter.htm", "a#LINKS#b#LINKS#c#DATE#");
  WriteFileBytes("ReportInner.htm", "[#DATE#]");
  OpenMain();
  Type(IDC_WEIGHT, "80");
  Click(IDC_REPORT);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "abc#DATE#");
  EXPECT_EQ(Text(IDC_WEIGHT), "80");
  EXPECT_EQ(m_opened.size(), 1u);
}

TEST_F(ReportTest, MissingTemplatesAreCreatedEmptyWithoutAMessage) {
  OpenMain();
  AddFiveRows();
  Click(IDC_REPORT);
  EXPECT_TRUE(m_boxes.empty());
  for (const char* name : {"ReportOutter.htm", "ReportInner.htm", "Report.htm"}) {
    ASSERT_TRUE(fs::is_regular_file(name)) << name;
    EXPECT_EQ(fs::file_size(name), 0u) << name;
  }
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
}

TEST_F(ReportTest, TemplatesAreReadInTextModeAndValuesCopiedAsTheyAre) {
  // Bare LF becomes CR LF, a lone CR stays, 0x1A ends a template; no escaping; a placeholder
  // inserted with an earlier value is filled by a later one, never the other way round.
  WriteFileBytes("ReportOutter.htm", "<p>\n#LINKS#\r\n</p>\x1a ignored #LINKS#");
  WriteFileBytes("ReportInner.htm", "#WEIGHT#|#DATE#|#date#|#Weight#\r");
  OpenMain();
  AddEntry({"#WEIGHT# <b>", "a<b>&c #DATE#", "", "", "", "", ""});
  Click(IDC_REPORT);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "<p>\r\na<b>&c #WEIGHT# <b>|#WEIGHT# <b>|#date#|#Weight#\r\r\n</p>");
}

TEST_F(ReportTest, TemplatesThatCannotBeOpenedAreShownPageFirstAndCountAsEmpty) {
  fs::create_directory("ReportOutter.htm");
  fs::create_directory("ReportInner.htm");
  OpenMain();
  AddFiveRows();
  Click(IDC_REPORT);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(BoxesWith("Error loading file", "Error"), 2);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "");
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
}

TEST_F(ReportTest, OnlyTheEntryTemplateFailingStillGivesThePage) {
  WriteFileBytes("ReportOutter.htm", "<h1>Log</h1>#LINKS#");
  fs::create_directory("ReportInner.htm");
  OpenMain();
  AddFiveRows();
  Click(IDC_REPORT);
  EXPECT_EQ(BoxesWith("Error loading file", "Error"), 1);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "<h1>Log</h1>");
}

TEST_F(ReportTest, TemplatesWhoseReadWouldWaitCountAsOnesThatCannotBeLoaded) {
  // As templates that are links to /proc/kmsg: opened, but every read would wait.
  WriteFileBytes("ReportOutter.htm", "<h1>Log</h1>#LINKS#");
  WriteFileBytes("ReportInner.htm", "<p>#DATE#</p>");
  OpenMain();
  AddFiveRows();
  platform::SetFileFaultHook([](platform::FileOp op) { return op == platform::FileOp::Read ? EAGAIN : 0; });
  Click(IDC_REPORT);
  platform::SetFileFaultHook({});
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(BoxesWith("Error loading file", "Error"), 2);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "");
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
}

// A report that could not be written says so, then why, and nothing is handed to the shell:
// whatever stands at that name (a folder here, or an older report) is not the report asked for.
TEST_F(ReportTest, AReportThatCannotBeWrittenSaysWhyAndNothingIsOpened) {
  WriteFileBytes("ReportOutter.htm", "#LINKS#");
  WriteFileBytes("ReportInner.htm", "#DATE#\n");
  fs::create_directory("Report.htm");  // not a file that can be replaced
  OpenMain();
  AddFiveRows();
  Click(IDC_REPORT);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(BoxesWith("Could not write to report file", "Error Log"), 1);
  EXPECT_EQ(m_boxes[0].text, "Could not write to report file");
  EXPECT_EQ(m_boxes[1].text,
            "Report.htm was not written: it is a folder, not a file.\r\nRename or move that folder.\r\nThe report "
            "you had before, if any, is as it was.");
  EXPECT_EQ(m_boxes[1].caption, "Error Log");
  EXPECT_EQ(m_boxes[1].type, static_cast<UINT>(MB_OK));
  EXPECT_TRUE(fs::is_directory("Report.htm"));
  EXPECT_TRUE(m_opened.empty()) << "a folder named Report.htm was handed to the shell";
}

// Each value holds twenty of the next placeholder in the order they are replaced, so that one
// row of a log of under a kilobyte would fill 20^6 dates: 640 MB.
std::string Twenty(const std::string& placeholder) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += placeholder;
  return text;
}

TEST_F(ReportTest, AReportPastTheBoundIsRefusedAtOnceAndTheEarlierOneStays) {
  const std::string log = "CREATOR=GIRTHMINDER 1.0\r\nDATE=2006-01-31\r\nWEIGHT=" + Twenty("#ARM#") +
                          "\r\nCHEST=" + Twenty("#DATE#") + "\r\nNECK=" + Twenty("#CHEST#") +
                          "\r\nARM=" + Twenty("#LEG#") + "\r\nLEG=" + Twenty("#WAIST#") +
                          "\r\nWAIST=" + Twenty("#NECK#") + "\r\n";
  ASSERT_LT(log.size(), 1024u);
  WriteFileBytes("diet.dat", log);
  WriteFileBytes("ReportOutter.htm", "<table>#LINKS#</table>");
  WriteFileBytes("ReportInner.htm", "<tr>#WEIGHT#</tr>\n");
  WriteFileBytes("Report.htm", "earlier");
  OpenMain();
  ASSERT_EQ(m_dialog->m_listLog.GetItemCount(), 1);

  const auto start = std::chrono::steady_clock::now();
  Click(IDC_REPORT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(BoxesWith("Could not write to report file", "Error Log"), 1);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[1].text.rfind("Report.htm was not written: it would be larger than 256 MB", 0), 0u)
      << m_boxes[1].text;
  EXPECT_EQ(fs::file_size("Report.htm"), 7u);
  EXPECT_EQ(ReadFileBytes("Report.htm").substr(0, 16), "earlier");
  EXPECT_EQ(m_opened, std::vector<std::string>{}) << "there is no new report to show";
  ASSERT_TRUE(m_dialog->IsWindow());
}

// A template longer than the program holds (a sparse file of NULs) is not loaded, and counts
// as empty, as one that cannot be opened.
struct LongTemplateCase {
  const char* reason;
  const char* tooLong;  // the template past the bound
  std::string report;
};

void PrintTo(const LongTemplateCase& c, std::ostream* os) { *os << c.reason; }

class LongTemplateTest : public DialogTest, public ::testing::WithParamInterface<LongTemplateCase> {};

TEST_P(LongTemplateTest, IsNotLoadedAndCountsAsEmpty) {
  const LongTemplateCase& c = GetParam();
  WriteFileBytes("ReportOutter.htm", "<h1>Log</h1>#LINKS#");
  WriteFileBytes("ReportInner.htm", "<p>#DATE#</p>");
  fs::resize_file(c.tooLong, platform::kMaxTextBytes + 1);
  OpenMain();
  AddEntry(kRows[0]);
  Click(IDC_REPORT);
  EXPECT_EQ(BoxesWith("Error loading file", "Error"), 1);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(fs::file_size("Report.htm"), c.report.size());
  EXPECT_EQ(ReadFileBytes("Report.htm").substr(0, 64), c.report);
  EXPECT_EQ(fs::file_size(c.tooLong), platform::kMaxTextBytes + 1) << "a template is only read";
}

INSTANTIATE_TEST_SUITE_P(Templates, LongTemplateTest,
                         ::testing::Values(LongTemplateCase{"The page template", "ReportOutter.htm", ""},
                                           LongTemplateCase{"The entry template", "ReportInner.htm", "<h1>Log</h1>"}),
                         [](const ::testing::TestParamInfo<LongTemplateCase>& info) {
                           return TestNameFrom(info.param.reason);
                         });

// When no program can open Report.htm (no browser, no program for .htm), a box says where it is.
struct NoOpenerCase {
  const char* reason;
  bool reportWritable;
  std::vector<std::string> boxTexts;  // "PATH" stands for Report.htm's full path
};

void PrintTo(const NoOpenerCase& c, std::ostream* os) { *os << c.reason; }

class NoOpenerTest : public DialogTest, public ::testing::WithParamInterface<NoOpenerCase> {};

TEST_P(NoOpenerTest, ABoxSaysWhereTheReportIs) {
  const NoOpenerCase& c = GetParam();
  WriteFileBytes("ReportOutter.htm", "#LINKS#");
  WriteFileBytes("ReportInner.htm", "#DATE#\n");
  if (!c.reportWritable) fs::create_directory("Report.htm");
  m_shellOpens = false;
  OpenMain();
  AddEntry(kRows[0]);
  Click(IDC_REPORT);
  EXPECT_EQ(m_opened, c.reportWritable ? std::vector<std::string>{"Report.htm"} : std::vector<std::string>{});
  const std::u8string wide = fs::absolute("Report.htm").u8string();
  const std::string path(wide.begin(), wide.end());
  std::vector<std::string> texts;
  for (std::string text : c.boxTexts) {
    if (const auto at = text.find("PATH"); at != std::string::npos) text.replace(at, 4, path);
    texts.push_back(text);
  }
  ASSERT_EQ(m_boxes.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(m_boxes[i].text, texts[i]) << "box " << i;
  const platform::MessageBoxCall& last = m_boxes.back();
  EXPECT_EQ(last.caption, c.reportWritable ? "Report" : "Error Log");
  EXPECT_EQ(last.type, static_cast<UINT>(c.reportWritable ? MB_OK | MB_ICONEXCLAMATION : MB_OK));
  EXPECT_FALSE(last.ownedByApp);
  EXPECT_EQ(FormTexts(), std::vector<std::string>(kRows[0].begin(), kRows[0].end())) << "the form as after any report";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, NoOpenerTest,
    ::testing::Values(
        NoOpenerCase{"Written",
                     true,
                     {"The report was written to\r\nPATH\r\nbut no program could open it. Open that file with a web "
                      "browser."}},
        NoOpenerCase{"Not written either: nothing to open",
                     false,
                     {"Could not write to report file",
                      "Report.htm was not written: it is a folder, not a file.\r\nRename or move that folder.\r\n"
                      "The report you had before, if any, is as it was."}}),
    [](const ::testing::TestParamInfo<NoOpenerCase>& info) { return TestNameFrom(info.param.reason); });

}  // namespace
