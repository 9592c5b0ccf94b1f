// The main window: its form, the list's columns and widths, clicks into the form, the count,
// and every way of ending the dialog.

#include "DialogFixture.h"
#include "WorkedExample.h"
#include "app/GirthminderApp.h"
#include "platform/WinApp.h"

using namespace testing_support;

namespace {

using MainWindowTest = DialogTest;

TEST_F(MainWindowTest, OpensWithEmptyFormZeroCountAndSevenHeadings) {
  CGirthminderDlg& dlg = OpenMain();
  EXPECT_EQ(FormTexts(), std::vector<std::string>(7, ""));
  EXPECT_EQ(Text(IDC_COUNT), "0");
  EXPECT_EQ(dlg.m_listLog.GetItemCount(), 0);
  std::vector<std::string> headings;
  headings.reserve(static_cast<std::size_t>(dlg.m_listLog.GetColumnCount()));
  for (int c = 0; c < dlg.m_listLog.GetColumnCount(); ++c) headings.push_back(dlg.m_listLog.GetColumnHeading(c));
  EXPECT_EQ(headings, (std::vector<std::string>{"Date", "Weight", "Chest", "Neck", "Arm", "Leg", "Waist"}));
  EXPECT_TRUE(IsReadOnly(IDC_DATE));
  EXPECT_TRUE(IsReadOnly(IDC_COUNT));
  EXPECT_EQ(Caption(), "Girthminder");
  EXPECT_TRUE(m_boxes.empty());
}

// The widths of all kFieldCount columns add up to the list's client width, so the last column
// takes up whatever width the others leave.
TEST_F(MainWindowTest, WideCellWidensItsColumnAndNarrowsBackWhenGone) {
  CGirthminderDlg& dlg = OpenMain();
  int total = 0;
  for (int c = 0; c < kFieldCount; ++c) total += dlg.m_listLog.GetColumnWidth(c);
  EXPECT_EQ(total, dlg.m_listLog.GetClientWidth()) << "the last column reaches the right edge";
  // headingWidth is the Chest column's width while only its heading sizes it. Removing the wide
  // row must bring it back to exactly this value, so the width is worked out again from the
  // remaining cells, not only widened.
  const int headingWidth = dlg.m_listLog.GetColumnWidth(kChest);
  AddEntry({"2006-01-31", "82.5", "a chest text much wider than its heading", "41", "35", "60", "96"});
  const int widened = dlg.m_listLog.GetColumnWidth(kChest);
  EXPECT_GT(widened, headingWidth);
  EXPECT_GE(widened, ListTextWidth("a chest text much wider than its heading"));

  // Marking row 0 gives Remove a row to act on.
  ClickRow(0);
  Click(IDC_REMOVE);
  EXPECT_EQ(dlg.m_listLog.GetColumnWidth(kChest), headingWidth);
}

TEST_F(MainWindowTest, ClickCopiesExactlyThatRowAndLeavesTheCount) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kJanuary);
  AddEntry({"2006-02-07", "", "103", "", "35", "", "95"});  // empty cells give empty fields
  Click(IDC_CLEAR);
  // Rows are listed top first and each add goes on top, so row 1 holds January and row 0 the
  // February entry with its empty cells.
  ClickRow(1);
  EXPECT_EQ(FormTexts(), std::vector<std::string>(kJanuary.begin(), kJanuary.end()));
  ClickRow(0);
  EXPECT_EQ(FormTexts(), (std::vector<std::string>{"2006-02-07", "", "103", "", "35", "", "95"}));
  EXPECT_EQ(Text(IDC_COUNT), "2");
  // Clicking copies a row into the form but leaves m_nEntryCount unchanged.
  EXPECT_EQ(dlg.m_nEntryCount, 2);
}

TEST_F(MainWindowTest, ClickBelowRowsCopiesTheMarkedRowOverTypedText) {
  OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  ClickRow(1);
  Type(IDC_WEIGHT, "typed but not added");
  // With row 1 still marked, a click on the empty area copies that row again and replaces "typed
  // but not added".
  ClickBelowRows();
  EXPECT_EQ(FormTexts(), std::vector<std::string>(kJanuary.begin(), kJanuary.end()));
}

TEST_F(MainWindowTest, ClickWithoutMarkLeavesTheForm) {
  CGirthminderDlg& dlg = OpenMain();
  Type(IDC_WEIGHT, "80");
  ClickBelowRows();  // empty list: no mark
  EXPECT_EQ(Text(IDC_WEIGHT), "80");
  AddEntry(kJanuary);
  // Adding leaves no selection mark, so the next click below the rows has nothing to copy and the
  // typed "79" stays.
  ASSERT_EQ(dlg.m_listLog.GetSelectionMark(), -1);
  Type(IDC_WEIGHT, "79");
  ClickBelowRows();
  EXPECT_EQ(Text(IDC_WEIGHT), "79");
}

TEST_F(MainWindowTest, SelectionMarkFollowsItsEntry) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kJanuary);
  ClickRow(0);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 0);
  // Queues IDYES as the reply to a message box that the next add may show.
  m_answers.push_back(IDYES);
  AddEntry(kFebruary);  // inserted above the marked row
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 1);
  EXPECT_EQ(dlg.m_listLog.GetItemText(1, kDate), "2006-01-31");
  // Deleting the marked row directly through the list control clears the mark to -1; it does not
  // pass to a neighbouring row.
  dlg.m_listLog.DeleteItem(1);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), -1);
}

TEST_F(MainWindowTest, TheSelectionMovesWithItsEntryAndEveryClickCopiesIt) {
  CGirthminderDlg& dlg = OpenMain();
  const MeasurementEntry later = {"2006-02-14", "81", "102", "40", "34", "59", "94"};
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  ClickRow(1);  // January
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 1);
  EXPECT_EQ(FormTexts(), AsRow(kJanuary));
  AddEntry(later);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 2) << "a row inserted above moves the mark down";
  EXPECT_TRUE(dlg.m_listLog.IsItemSelected(2)) << "and the selection with it";

  // A click below the rows copies the marked row again, over what was typed.
  Type(IDC_WEIGHT, "typed");
  ClickBelowRows();
  EXPECT_EQ(FormTexts(), AsRow(kJanuary));

  // Remove acts on the marked row, January at index 2. That leaves `later` on top, February below
  // it, and a count of 2.
  Click(IDC_REMOVE);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), -1);
  EXPECT_EQ(AllRows(), (Rows{AsRow(later), AsRow(kFebruary)}));
  EXPECT_EQ(Text(IDC_COUNT), "2");
}

TEST_F(MainWindowTest, TypedTextIsTakenExactlyAndBytesSurviveTheExchange) {
  CGirthminderDlg& dlg = OpenMain();
  Type(IDC_WEIGHT, "  82,5 kg ");
  // UpdateData(true) copies each edit's text into its member without trimming, so the blanks and
  // the comma survive.
  dlg.UpdateData(true);
  EXPECT_EQ(dlg.m_strWeight, "  82,5 kg ");
  // Bytes that are not valid UTF-8 come back unchanged while the user has not edited them.
  dlg.m_strNeck = std::string(
      "4\xff\xfe"
      "1",
      4);
  // The literal is split so that the hex escape \xfe does not take in the following 1. After the
  // bytes are shown, the member is cleared and read back, and it must return exactly the four
  // bytes, because the edit was not changed.
  dlg.UpdateData(false);
  dlg.m_strNeck.clear();
  dlg.UpdateData(true);
  EXPECT_EQ(dlg.m_strNeck, std::string("4\xff\xfe"
                                       "1",
                                       4));
}

TEST_F(MainWindowTest, TheFormGivesBackTheBytesItWasGivenAndSavesThemUnchanged) {
  const MeasurementEntry odd = {
      "2006-03-05", "\xc3\xa9t\xc3\xa9 82,5", "\xff\xfe", std::string(5000, '7'), "a=b", "  lead", "#DATE#"};
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(odd);
  Click(IDC_CLEAR);
  ClickRow(0);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 0);
  dlg.UpdateData(true);
  // After Clear and a click, every member read from the form must equal the bytes that were added.
  EXPECT_EQ((MeasurementEntry{dlg.m_strDate, dlg.m_strWeight, dlg.m_strChest, dlg.m_strNeck, dlg.m_strArm, dlg.m_strLeg,
                              dlg.m_strWaist}),
            odd);
  EXPECT_EQ(Text(IDC_WEIGHT), "\xc3\xa9t\xc3\xa9 82,5") << "shown as the UTF-8 it is";
  // Closing saves and reopening loads, so the odd bytes must also survive the round trip through
  // diet.dat.
  CloseMain();
  OpenMain();
  EXPECT_EQ(AllRows(), (Rows{AsRow(odd)}));
}

// What is pasted into an edit is one line of the log: a line break becomes a blank (CR LF one
// blank) and 0x1A goes. An edit whose own paste keeps only the text before the first LF (the
// Windows edit control's) has that for its value.
TEST_F(MainWindowTest, PastedLineBreaksNeverReachAValue) {
  CGirthminderDlg& dlg = OpenMain();
  // Each case gives the pasted text, the value under the one-line rule, and the value from an edit
  // that keeps only the first line; either result passes. For example, "82\r\n5\x1a kg\n" becomes
  // 82, a blank for CR LF, 5, 0x1A dropped, " kg", and a blank for the last LF, giving "82 5 kg ";
  // a first-line edit gives "82".
  const struct {
    const char* pasted;
    const char* value;
    const char* firstLine;
  } cases[] = {
      {"82\r5", "82 5", "82 5"},
      {"1\x1a"
       "0",
       "10", "10"},
      {"82\r\n5\x1a kg\n", "82 5 kg ", "82"},
      {"103\r\nWAIST=1\x1a"
       "0",
       "103 WAIST=10", "103"},
  };
  for (const auto& c : cases) {
    Paste(IDC_CHEST, c.pasted);
    dlg.UpdateData(true);
    EXPECT_TRUE(dlg.m_strChest == c.value || dlg.m_strChest == c.firstLine)
        << "pasted " << ::testing::PrintToString(std::string(c.pasted)) << ", the value is "
        << ::testing::PrintToString(dlg.m_strChest);
  }
}

// A dialog that records whether its controls still existed when it was destroyed.
class RecordingDlg : public CGirthminderDlg {
 public:
  void OnDestroy() override {
    // The && stops UpdateData being called once the list is detached. UpdateData(true) succeeds
    // only while the edits still exist. Both values are recorded before the base OnDestroy runs.
    destroyedWithControls = m_listLog.IsAttached() && UpdateData(true);
    countAtDestroy = m_nEntryCount;
    CGirthminderDlg::OnDestroy();
  }
  bool destroyedWithControls = false;
  int countAtDestroy = -1;
};

// Lists the five ways of ending that EndingTest runs.
enum class Ending { Quit, EnterInEdit, Escape, CloseBox, CloseCommand };

std::string NameOf(Ending ending) {
  switch (ending) {
    case Ending::Quit:
      return "Quit";
    case Ending::EnterInEdit:
      return "EnterInEdit";
    case Ending::Escape:
      return "Escape";
    case Ending::CloseBox:
      return "CloseBox";
    case Ending::CloseCommand:
      return "CloseCommand";
  }
  // Reached only for a value outside the five named cases.
  return "Unknown";
}

void PrintTo(Ending ending, std::ostream* os) { *os << NameOf(ending); }

class EndingTest : public DialogTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EveryWayOfEndingPassesThroughOnDestroy) {
  auto* dlg = new RecordingDlg;
  OpenMain(std::unique_ptr<CGirthminderDlg>(dlg));
  AddEntry(kJanuary);
  switch (GetParam()) {
    case Ending::Quit:
      Click(IDOK);
      break;
    case Ending::EnterInEdit:
      Press(IDC_LEG, Key::Return);  // the default button, Quit
      break;
    case Ending::Escape:
      Press(IDC_WEIGHT, Key::Escape);
      break;
    case Ending::CloseBox:
      CloseBox();
      break;
    case Ending::CloseCommand:
      dlg->SendSysCommand(SC_CLOSE);
      PumpEvents();  // Windows may post the WM_CLOSE it becomes
      break;
  }
  EXPECT_FALSE(dlg->IsWindow());
  EXPECT_TRUE(dlg->destroyedWithControls);
  EXPECT_EQ(dlg->countAtDestroy, 1);
  // 25+17+13+11+9+8+8+10 = 101 bytes: the CREATOR line and January's seven lines, each ending in
  // CR LF, with no blank line after the single record. Every way of ending must write this same
  // file.
  EXPECT_EQ(ReadFileBytes("diet.dat"), kWorkedExampleBytes.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10))
      << "saved as Escape saves";
  EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         ::testing::Values(Ending::Quit, Ending::EnterInEdit, Ending::Escape, Ending::CloseBox,
                                           Ending::CloseCommand),
                         [](const ::testing::TestParamInfo<Ending>& info) { return NameOf(info.param); });

using StartupTest = DialogTest;

TEST_F(StartupTest, FailingSocketStartupShowsItsMessageAndOpensNoWindow) {
  // A failing socket start makes InitInstance stop before any dialog is created, so no window
  // opens, one exclamation box appears, and no diet.dat is written.
  platform::SetSocketInitHook([] { return false; });
  bool windowShown = false;
  platform::SetModalHook([&](CDialog& dialog) {
    windowShown = true;
    dialog.EndDialog(IDCANCEL);
  });
  CGirthminderApp app;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_FALSE(windowShown);
  ExpectOneBox("Windows sockets initialization failed.", "girthminder", MB_OK | MB_ICONEXCLAMATION, true);
  EXPECT_FALSE(std::filesystem::exists(Dir() / "diet.dat"));
}

TEST_F(StartupTest, InitInstanceRunsTheDialogModallyAndReturnsFalse) {
  int shown = 0;
  // The modal hook stands in for running the dialog: it checks that m_pMainWnd points at the
  // dialog, then ends it at once with IDCANCEL.
  platform::SetModalHook([&](CDialog& dialog) {
    ++shown;
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, &dialog);
    dialog.EndDialog(IDCANCEL);
  });
  CGirthminderApp app;
  // InitInstance returns false even after the dialog ran, which in MFC ends the application
  // instead of entering its message loop.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(shown, 1);
  // The dialog ended at once, yet diet.dat exists, since opening the window already creates the
  // log.
  EXPECT_TRUE(std::filesystem::exists(Dir() / "diet.dat"));
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
