// The real dialogs of the Windows program on the Win32 backend, under Wine: the log file, the
// report, failed saves, the boxes and the list, with message boxes, the shell and the clock
// replaced through the same test seams as on Linux.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GirthminderApp.h"
#include "log/GirthminderDlg.h"
#include "platform/TestSeams.h"
#include "platform/files/FileFaults.h"
#include "platform/files/win32/WideText.h"
#include "platform/win32/DialogWindow.h"
#include "platform/win32/MessageParams.h"
#include "res/ResourceIds.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// The log file's bytes after January and then February are added: a CREATOR line, then each entry
// as seven KEY=value lines ending in CR LF, with one empty line between entries. The file holds
// the entries oldest first, while the list shows them the other way round.
const std::string kExample =
    "CREATOR=GIRTHMINDER 1.0\r\n"
    "DATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n"
    "\r\n"
    "DATE=2006-02-07\r\nWEIGHT=81.9\r\nCHEST=103\r\nNECK=41\r\nARM=35\r\nLEG=59\r\nWAIST=95\r\n";
// The same two entries as the seven form fields, in the order of FormTexts and of the list's
// columns: date, weight, chest, neck, arm, leg, waist.
const MeasurementEntry kJanuary = {"2006-01-31", "82.5", "104", "41", "35", "60", "96"};
const MeasurementEntry kFebruary = {"2006-02-07", "81.9", "103", "41", "35", "59", "95"};

// Binary mode keeps each CR LF as two bytes, so comparisons against kExample see exactly what was
// written.
std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Binary and truncating, so the file holds exactly these bytes with no newline translation,
// replacing whatever was there before.
void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Turns an entry into a list row of strings, so it can be compared with what AllRows reads back
// from the control.
std::vector<std::string> AsRow(const MeasurementEntry& entry) { return {entry.begin(), entry.end()}; }

// Drains the queue without waiting. Posted messages, such as ClickList's button-up or the
// destruction that follows Escape, therefore take effect before the test looks at the result.
void PumpMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Each test runs with a fresh temporary folder as its working directory, so the relative names
// "diet.dat" and the report templates refer to that folder. Message boxes and shell opens are
// recorded rather than shown.
class Win32DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The process id and the tick count keep runs that overlap or follow each other from sharing a
    // folder.
    m_dir = fs::path(base) /
            ("girthminder-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
    fs::create_directories(m_dir);
    // A failed save's rescue file goes to %LOCALAPPDATA%\girthminder: a folder of the test's own.
    m_data = m_dir.string() + "-data";
    fs::create_directories(m_data);
    SetEnvironmentVariableW(L"LOCALAPPDATA", m_data.c_str());
    m_oldDir = fs::current_path();
    fs::current_path(m_dir);
    // Every box is recorded. A box that is not yes/no is answered IDOK. A yes/no question takes
    // the next answer from m_answers, and a question with no queued answer fails the test and is
    // answered IDNO.
    platform::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
      m_boxes.push_back(call);
      if ((call.type & MB_TYPEMASK) != MB_YESNO) return IDOK;
      if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << call.text;
        return IDNO;
      }
      const int answer = m_answers.front();
      m_answers.pop_front();
      return answer;
    });
    platform::SetShellOpenHook([this](const std::string& target) { m_opened.push_back(target); });
  }

  void TearDown() override {
    // The dialog is ended and destroyed, and its messages pumped, before the hooks it may still
    // call are cleared.
    if (m_dialog && m_dialog->IsWindow()) m_dialog->EndDialog(IDCANCEL);
    m_dialog.reset();
    PumpMessages();
    platform::SetMessageBoxHook({});
    platform::SetShellOpenHook({});
    platform::SetModalHook({});
    platform::SetSocketInitHook({});
    platform::SetFileFaultHook({});
    platform::SetDrawIconHook({});
    // The working directory is moved back first, so the test folder is no longer in use as the
    // current directory when it is removed.
    fs::current_path(m_oldDir);
    std::error_code ignored;
    // A test may leave diet.dat read-only, and remove_all could not delete it then.
    SetFileAttributesW((m_dir / "diet.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(m_dir, ignored);
    fs::remove_all(m_data, ignored);
  }

  // Replaces any earlier dialog object and pumps once, so start-up work (such as loading or
  // creating diet.dat) is done before the test looks.
  CGirthminderDlg& OpenMain() {
    m_dialog = std::make_unique<CGirthminderDlg>();
    EXPECT_TRUE(m_dialog->Create());
    PumpMessages();
    return *m_dialog;
  }
  HWND Main() const { return m_dialog->Window()->Handle(); }
  HWND Control(int id) const { return GetDlgItem(Main(), id); }

  // Escape as the dialog manager takes it from the keyboard: IDCANCEL, the window destroyed.
  void CloseMain() { Press(VK_ESCAPE); }
  // Builds the key-down the keyboard would give, addressed to the focused control or else the
  // dialog, and hands it straight to IsDialogMessageW. No key-up is sent.
  void Press(WPARAM key) {
    MSG message{GetFocus() ? GetFocus() : Main(), WM_KEYDOWN, key, 0, 0, {}};
    IsDialogMessageW(Main(), &message);
    PumpMessages();
  }

  // Reads at most 4,095 wide characters and turns them back into the program's bytes with
  // BytesFromWide.
  std::string Text(int id) const {
    wchar_t text[4096] = {};
    GetDlgItemTextW(Main(), id, text, 4095);
    return platform::BytesFromWide(text);
  }
  // Sets the text directly rather than through key messages, so whatever the edit does to text it
  // is given still applies.
  void Type(int id, const std::string& text) {
    SetFocus(Control(id));
    SetWindowTextW(Control(id), platform::WideFromBytes(text).c_str());
  }
  void Click(int id) {
    SendMessageW(Control(id), BM_CLICK, 0, 0);
    PumpMessages();
  }
  // A left click at a point of the list, as the mouse gives it.
  void ClickList(POINT point) {
    const HWND list = Control(IDC_LOGLIST);
    const LPARAM where = MAKELPARAM(point.x, point.y);
    PostMessageW(list, WM_LBUTTONUP, 0, where);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PumpMessages();
  }
  void ClickRow(int row) {
    RECT cell{};
    // LVM_GETITEMRECT reads which rectangle is wanted from left on input; the click lands 4 pixels
    // inside the label, halfway down the row.
    cell.left = LVIR_LABEL;
    SendMessageW(Control(IDC_LOGLIST), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    ClickList({cell.left + 4, (cell.top + cell.bottom) / 2});
  }

  // Reads every cell through the dialog's own list, row by row from the top, kFieldCount columns
  // each.
  Rows AllRows() const {
    Rows rows;
    for (int r = 0; r < m_dialog->m_listLog.GetItemCount(); ++r) {
      rows.emplace_back();
      for (int field = 0; field < kFieldCount; ++field)
        rows.back().push_back(m_dialog->m_listLog.GetItemText(r, field));
    }
    return rows;
  }
  std::vector<std::string> FormTexts() const {
    const int ids[kFieldCount] = {IDC_DATE, IDC_WEIGHT, IDC_CHEST, IDC_NECK, IDC_ARM, IDC_LEG, IDC_WAIST};
    std::vector<std::string> texts;
    for (int id : ids) texts.push_back(Text(id));
    return texts;
  }
  // Fills the dialog's member strings, pushes them into the edits with UpdateData(false), then
  // clicks Add, so the Add handler reads them just as if they had been typed.
  void AddEntry(const MeasurementEntry& entry) {
    std::string* fields[kFieldCount] = {&m_dialog->m_strDate, &m_dialog->m_strWeight, &m_dialog->m_strChest,
                                        &m_dialog->m_strNeck, &m_dialog->m_strArm,    &m_dialog->m_strLeg,
                                        &m_dialog->m_strWaist};
    for (int field = 0; field < kFieldCount; ++field) *fields[field] = entry[static_cast<std::size_t>(field)];
    m_dialog->UpdateData(false);
    Click(IDC_ADD);
  }
  // Counts only plain MB_OK boxes whose text and caption match exactly; each match adds a bool, 0
  // or 1.
  int BoxesWith(const std::string& text, const std::string& caption) const {
    int count = 0;
    for (const auto& box : m_boxes) count += box.text == text && box.caption == caption && box.type == MB_OK;
    return count;
  }

  std::vector<platform::MessageBoxCall> m_boxes;
  std::deque<int> m_answers;
  std::vector<std::string> m_opened;
  std::unique_ptr<CGirthminderDlg> m_dialog;
  fs::path m_dir;
  fs::path m_data;
  fs::path m_oldDir;
};

TEST_F(Win32DialogTest, TheWorkedExampleIsSavedByteForByteAndLoadsBackInOrder) {
  OpenMain();
  // The empty log already exists right after OpenMain, before anything is added.
  EXPECT_TRUE(fs::exists("diet.dat")) << "created empty at start-up";
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  CloseMain();
  EXPECT_FALSE(m_dialog->IsWindow());
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);

  OpenMain();
  // Reloaded, the rows come back in the reverse of the file's order: February, then January.
  EXPECT_EQ(AllRows(), (Rows{AsRow(kFebruary), AsRow(kJanuary)}));
  EXPECT_EQ(FormTexts(), std::vector<std::string>(7, ""));
  EXPECT_EQ(Text(IDC_COUNT), "2");
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Win32DialogTest, TheCloseCommandAndEnterInAnEditSaveAsEscapeDoes) {
  OpenMain();
  AddEntry(kJanuary);
  SendMessageW(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box, Alt+F4
  PumpMessages();
  EXPECT_FALSE(m_dialog->IsWindow());
  // 101 bytes: the 25-byte CREATOR line, then January's 17 + 13 + 11 + 9 + 8 + 8 + 10. That is the
  // file holding one entry, with no empty line after it.
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10));

  OpenMain();
  AddEntry(kFebruary);
  SetFocus(Control(IDC_WEIGHT));
  Press(VK_RETURN);  // the default button, Quit
  EXPECT_FALSE(m_dialog->IsWindow());
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
  EXPECT_TRUE(m_boxes.empty());
}

// The odd values cover a non-ASCII weight with a comma, bytes that are not UTF-8, 5,000
// characters, an equals sign, leading blanks and a report placeholder. Each must survive Add,
// Clear, a click on its row, and a save and reload unchanged.
TEST_F(Win32DialogTest, TheFormGivesBackTheBytesItWasGivenAndSavesThemUnchanged) {
  // The manifest makes UTF-8 the code page; bytes it cannot show still pass whole.
  EXPECT_EQ(GetACP(), 65001u) << "the manifest's active code page";
  const MeasurementEntry odd = {
      "2006-03-05", "\xc3\xa9t\xc3\xa9 82,5", "\xff\xfe", std::string(5000, '7'), "a=b", "  lead", "#DATE#"};
  OpenMain();
  AddEntry(odd);
  Click(IDC_CLEAR);
  ClickRow(0);
  EXPECT_EQ(m_dialog->m_listLog.GetSelectionMark(), 0);
  m_dialog->UpdateData(true);
  EXPECT_EQ((MeasurementEntry{m_dialog->m_strDate, m_dialog->m_strWeight, m_dialog->m_strChest, m_dialog->m_strNeck,
                              m_dialog->m_strArm, m_dialog->m_strLeg, m_dialog->m_strWaist}),
            odd);
  EXPECT_EQ(Text(IDC_WEIGHT), "\xc3\xa9t\xc3\xa9 82,5") << "shown as the UTF-8 it is";
  CloseMain();
  OpenMain();
  EXPECT_EQ(AllRows(), (Rows{AsRow(odd)}));
}

TEST_F(Win32DialogTest, LineBreaksTypedOrPastedBecomeBlanks) {
  OpenMain();
  // In the worked example, "82\r\n5" becomes "82 5" and the final "\n" a trailing blank. The \x1a
  // leaves no character of its own, so the result is "82 5 kg ".
  Type(IDC_WEIGHT, "82\r\n5\x1a kg\n");
  m_dialog->UpdateData(true);
  EXPECT_EQ(m_dialog->m_strWeight, "82 5 kg ");
}

TEST_F(Win32DialogTest, TheSelectionMarkFollowsItsEntryAndEveryClickCopiesIt) {
  OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  // Row 1 is January, because February is at the top.
  ClickRow(1);  // January
  EXPECT_EQ(m_dialog->m_listLog.GetSelectionMark(), 1);
  EXPECT_EQ(FormTexts(), AsRow(kJanuary));
  // The new date is inserted at row 0, pushing January from row 1 down to row 2.
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  EXPECT_EQ(m_dialog->m_listLog.GetSelectionMark(), 2) << "a row inserted above moves the mark down";
  EXPECT_TRUE(m_dialog->m_listLog.IsItemSelected(2)) << "and the selection with it";

  // A click below the rows copies the marked row again, over what was typed.
  Type(IDC_WEIGHT, "typed");
  ClickList({10, 200});
  EXPECT_EQ(FormTexts(), AsRow(kJanuary));

  // Remove takes the marked row, January, and leaves no mark.
  Click(IDC_REMOVE);
  EXPECT_EQ(m_dialog->m_listLog.GetSelectionMark(), -1);
  EXPECT_EQ(AllRows(), (Rows{{"2006-02-14", "81", "102", "40", "34", "59", "94"}, AsRow(kFebruary)}));
  EXPECT_EQ(Text(IDC_COUNT), "2");
}

TEST_F(Win32DialogTest, ColumnsFitTheirWidestTextAndTheLastFillsTheList) {
  OpenMain();
  CListCtrl& list = m_dialog->m_listLog;
  const int narrow = list.GetColumnWidth(kWeight);
  int sum = 0;
  for (int c = 0; c < kFieldCount; ++c) sum += list.GetColumnWidth(c);
  // The widths add up exactly to the client width, so the last column stretches to fill the list.
  EXPECT_EQ(sum, list.GetClientWidth()) << "the last column reaches the right edge";
  AddEntry({"2006-03-05", "a weight far wider than its heading", "", "", "", "", ""});
  EXPECT_GT(list.GetColumnWidth(kWeight), narrow);
  // Nothing is marked yet, so this click must leave the row and the widths as they are.
  Click(IDC_REMOVE);  // no mark: nothing removed
  ClickRow(0);
  Click(IDC_REMOVE);
  EXPECT_EQ(list.GetColumnWidth(kWeight), narrow) << "narrowed back to its heading";
}

TEST_F(Win32DialogTest, AValueOfMegabytesIsShownAndMeasuredByItsFirstBytesAndSavedWhole) {
  // 'a' and then two-byte characters: byte 4,096 is the second byte of one, so what the list
  // shows ends a byte earlier, on a whole character, with an ellipsis.
  std::string huge = "a";
  while (huge.size() < (std::size_t{3} << 20)) huge += "\xC3\xA9";
  // "a" plus 2,047 two-byte characters is 4,095 bytes, ending on a whole character, followed by
  // the three-byte ellipsis.
  std::string shown = "a";
  for (int i = 0; i < 2047; ++i) shown += "\xC3\xA9";
  shown += "\xE2\x80\xA6";
  OpenMain();
  CListCtrl& list = m_dialog->m_listLog;
  const std::vector<std::string> row = {"2006-03-05", huge, "", "", "", "", ""};
  // The row goes straight into the list, past Add's checks, so the columns are refitted by hand.
  list.InsertItem(0, row);
  m_dialog->AutoSizeColumns();
  PumpMessages();
  EXPECT_TRUE(RedrawWindow(Control(IDC_LOGLIST), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));

  // What the control is given for the cell, asked for with room for far more.
  std::vector<wchar_t> text(20000, L'?');
  LVITEMW item{};
  item.iSubItem = kWeight;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  SendMessageW(Control(IDC_LOGLIST), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(platform::BytesFromWide(text.data()), shown);

  // Fitted to what it shows: as wide as a cell that holds just that.
  const int fitted = list.GetColumnWidth(kWeight);
  list.DeleteItem(0);
  const std::vector<std::string> same = {"2006-03-05", shown, "", "", "", "", ""};
  list.InsertItem(0, same);
  m_dialog->AutoSizeColumns();
  EXPECT_EQ(fitted, list.GetColumnWidth(kWeight));

  // The full row is put back so that the save on close has the 3 MiB value to write.
  list.DeleteItem(0);
  list.InsertItem(0, row);
  CloseMain();
  EXPECT_NE(ReadFileBytes("diet.dat").find("WEIGHT=" + huge + "\r\n"), std::string::npos) << "saved whole";
}

TEST_F(Win32DialogTest, BlankDateAndDuplicateDateAskAsTheyShould) {
  OpenMain();
  // A blank date adds nothing and keeps the form; the typed weight is still there.
  AddEntry({"", "80", "", "", "", "", ""});
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "Date Cannot be Blank.\r\nNo entry added.");
  EXPECT_EQ(m_boxes[0].caption, "Error");
  EXPECT_EQ(m_boxes[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(Text(IDC_WEIGHT), "80");

  AddEntry(kJanuary);
  // With January already in the list, the first Add of the same form is refused with No and the
  // second is accepted with Yes. That gives three boxes: the blank-date error and two questions.
  m_answers = {IDNO, IDYES};
  Click(IDC_ADD);
  Click(IDC_ADD);
  ASSERT_EQ(m_boxes.size(), 3u);
  EXPECT_EQ(m_boxes[1].text, "This entry is already in the list.\r\nDo you really want to add this item?");
  EXPECT_EQ(m_boxes[1].caption, "girthminder");
  EXPECT_EQ(m_boxes[1].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
  EXPECT_TRUE(m_boxes[1].ownedByApp);
  EXPECT_EQ(AllRows(), (Rows{AsRow(kJanuary), AsRow(kJanuary)}));
}

TEST_F(Win32DialogTest, ReportFillsTheTemplatesInTextModeAndAsksTheShell) {
  // The templates use bare LF. The report is expected with CR LF, and the inner template is
  // repeated at #LINKS# for each row from top to bottom.
  WriteFileBytes("ReportOutter.htm", "<table>\n#LINKS#</table>\n");
  WriteFileBytes("ReportInner.htm", "<tr><td>#DATE#</td><td>#WEIGHT#</td></tr>\n");
  OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  Click(IDC_REPORT);
  EXPECT_EQ(ReadFileBytes("Report.htm"),
            "<table>\r\n<tr><td>2006-02-07</td><td>81.9</td></tr>\r\n<tr><td>2006-01-31</td><td>82.5</td></tr>\r\n"
            "</table>\r\n");
  EXPECT_EQ(FormTexts(), AsRow(kJanuary)) << "the form ends on the bottom row";
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Win32DialogTest, AReportThatCannotBeWrittenIsShownOnceAndStillHandedToTheShell) {
  // Folders stand at the inner template's and the report's names, so neither can be read or
  // written. Each failure must show one box, and the shell is still asked to open the report.
  fs::create_directory("ReportInner.htm");
  fs::create_directory("Report.htm");
  OpenMain();
  AddEntry(kJanuary);
  Click(IDC_REPORT);
  EXPECT_EQ(BoxesWith("Error loading file", "Error"), 1);
  EXPECT_EQ(BoxesWith("Could not write to report file", "Error Log"), 1);
  EXPECT_EQ(m_boxes.size(), 2u);
  EXPECT_TRUE(fs::is_directory("Report.htm"));
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
}

TEST_F(Win32DialogTest, EveryFailingStepOfTheSaveKeepsTheLogAndRescuesTheEntries) {
  // The rescue file is written through the same calls: a failing write fails it too.
  const struct {
    platform::FileOp op;
    bool rescued;
  } cases[] = {{platform::FileOp::Open, true},  {platform::FileOp::Write, false}, {platform::FileOp::Sync, true},
               {platform::FileOp::Close, true}, {platform::FileOp::Rename, true}, {platform::FileOp::Backup, true}};
  // Each case starts again from kExample on disk and an empty list of boxes, so one case's save
  // cannot change the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    WriteFileBytes("diet.dat", kExample);
    m_boxes.clear();
    OpenMain();
    AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
    // Only the chosen step fails, with EIO. The hook is cleared right after the close, so the next
    // OpenMain reads normally.
    platform::SetFileFaultHook([op = c.op](platform::FileOp at) { return at == op ? EIO : 0; });
    CloseMain();
    platform::SetFileFaultHook({});
    EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
    ASSERT_EQ(m_boxes.size(), 2u);
    const std::string kept = "Your entries were kept in\r\n";
    if (c.rescued) {
      // The second box names the rescue file, which holds the entries, the new one too.
      ASSERT_EQ(m_boxes[1].text.substr(0, kept.size()), kept);
      // The path is whatever follows the fixed prefix in the second box; it must lie in the
      // fixture's %LOCALAPPDATA% folder.
      const fs::path rescue = m_boxes[1].text.substr(kept.size());
      EXPECT_EQ(rescue.parent_path(), m_data / "girthminder");
      EXPECT_NE(ReadFileBytes(rescue).find("2006-02-14"), std::string::npos);
    } else {
      EXPECT_EQ(BoxesWith("Your entries could not be kept in a rescue file either.", "Error Writing File"), 1);
    }
    std::error_code ignored;
    // Removed each time, so the folder of the next case's rescue holds only that case's file.
    fs::remove_all(m_data / "girthminder", ignored);
    EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"diet.dat"}) << "no temporary file or backup is left";
  }
}

TEST_F(Win32DialogTest, AReadOnlyLogIsNotReplacedAndAHiddenOneStaysHidden) {
  WriteFileBytes("diet.dat", kExample);
  ASSERT_TRUE(SetFileAttributesW(L"diet.dat", FILE_ATTRIBUTE_READONLY));
  OpenMain();
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);

  // SetFileAttributesW replaces the whole set, so this clears read-only as it sets hidden.
  ASSERT_TRUE(SetFileAttributesW(L"diet.dat", FILE_ATTRIBUTE_HIDDEN));
  m_boxes.clear();
  OpenMain();
  // Row 0 is February, so the save keeps only January: the same 101 bytes as above.
  ClickRow(0);
  Click(IDC_REMOVE);
  CloseMain();
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10));
  EXPECT_TRUE(GetFileAttributesW(L"diet.dat") & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(Win32DialogTest, TheRealSystemMenuEndsWithTheAboutItemWhichOpensTheAboutBox) {
  OpenMain();
  const HMENU menu = GetSystemMenu(Main(), FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  wchar_t text[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 63, MF_BYPOSITION);
  EXPECT_STREQ(text, L"&About Girthminder...");
  EXPECT_EQ(GetMenuItemID(menu, count - 1), IDM_ABOUTBOX);
  EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR,
            static_cast<UINT>(MF_SEPARATOR));

  std::vector<int> shown;
  // Records which dialog template was shown modally and ends it with IDOK at once, so the test
  // does not block.
  platform::SetModalHook([&](CDialog& dialog) {
    shown.push_back(dialog.Template().id);
    dialog.EndDialog(IDOK);
  });
  // Adding 3 to the id tests that its low four bits are ignored when the command is matched.
  SendMessageW(Main(), WM_SYSCOMMAND, IDM_ABOUTBOX + 3, 0);  // the low four bits do not count
  EXPECT_EQ(shown, std::vector<int>{IDD_ABOUTBOX});
  // The icon dragged from the minimised window is the dialog's own.
  EXPECT_EQ(platform::PointerFromParam<HICON>(SendMessageW(Main(), WM_QUERYDRAGICON, 0, 0)), m_dialog->m_hIcon);
  EXPECT_NE(m_dialog->m_hIcon, nullptr) << "icon 128 from the executable's resources";
}

TEST_F(Win32DialogTest, F1GoesToTheApplicationsHelpCommand) {
  struct HelpCountingApp : CWinApp {
    int helps = 0;
    void OnHelp() override { ++helps; }
  } app;
  OpenMain();
  // The window is brought to the foreground so that the system's keyboard input reaches the
  // focused edit.
  SetForegroundWindow(Main());
  SetFocus(Control(IDC_WEIGHT));
  // F1 from the keyboard, as the system's input queue delivers it.
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
  // The keys travel through the input queue, so the test polls, up to 50 times 10 ms, until the
  // help command has run.
  for (int i = 0; i < 50 && app.helps == 0; ++i) {
    Sleep(10);
    PumpMessages();
  }
  EXPECT_EQ(app.helps, 1);
  EXPECT_TRUE(m_dialog->IsWindow()) << "help ends nothing";
}

TEST_F(Win32DialogTest, MinimisedTheIconIsDrawnInTheMiddleOfTheClientArea) {
  struct Drawn {
    int x, y;
    const void* icon;
  };
  std::vector<Drawn> drawn;
  platform::SetDrawIconHook([&](int x, int y, const void* icon) { drawn.push_back({x, y, icon}); });
  OpenMain();
  RedrawWindow(Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(drawn.empty()) << "a normal window paints as a dialog does";
  ShowWindow(Main(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(Main()));
  // Windows since Vista (and Wine) no longer paint a minimised window's client area; where a
  // system still does, this is the message it sends.
  SendMessageW(Main(), WM_PAINT, 0, 0);
  platform::SetDrawIconHook({});
  ASSERT_EQ(drawn.size(), 1u);
  RECT client{};
  GetClientRect(Main(), &client);
  EXPECT_EQ(drawn[0].x, (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2);
  EXPECT_EQ(drawn[0].y, (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2);
  EXPECT_EQ(drawn[0].icon, m_dialog->m_hIcon);
}

TEST_F(Win32DialogTest, WithoutWindowsSocketsTheProgramSaysSoAndTouchesNoFile) {
  // The hook makes socket start-up fail, so InitInstance must stop before the log file is created.
  platform::SetSocketInitHook([] { return false; });
  CGirthminderApp app;
  EXPECT_FALSE(app.InitInstance());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "Windows sockets initialization failed.");
  EXPECT_EQ(m_boxes[0].caption, "girthminder");
  EXPECT_EQ(m_boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_FALSE(fs::exists("diet.dat"));
}

// Without the hook, the real start-up must succeed under Wine.
TEST_F(Win32DialogTest, RealWindowsSocketsStartAsVersionOnePointOne) { EXPECT_TRUE(AfxSocketInit()); }

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The application title, the caption of application boxes, comes from the program's name.
  platform::InitApplicationForTests("girthminder");
  return RUN_ALL_TESTS();
}
