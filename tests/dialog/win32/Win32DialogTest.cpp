// What only the Windows program's dialogs show, on the Win32 backend under Wine: the code page,
// line breaks set into an edit, what the list control is given of a huge value, file attributes, every failing step of
// the save with the rescue file in %LOCALAPPDATA%, the real system menu, F1 through the input queue, the minimised
// icon's painting and Windows Sockets.

#include <filesystem>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "Win32Driver.h"
#include "WorkedExample.h"
#include "app/GirthminderApp.h"
#include "platform/WinApp.h"
#include "platform/files/FileFaults.h"
#include "platform/files/win32/WideText.h"
#include "platform/win32/MessageParams.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const std::string kExample(kWorkedExampleBytes);
const std::string kJanuaryOnly = kExample.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10);

class Win32DialogTest : public DialogTest {
 protected:
  void TearDown() override {
    SetFileAttributesW((Dir() / "diet.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    DialogTest::TearDown();
  }
  HWND Main() const { return MainHandle(*m_dialog); }
  HWND Control(int id) const { return ControlHandle(*m_dialog, id); }
};

TEST_F(Win32DialogTest, TheManifestMakesUtf8TheActiveCodePage) {
  // Bytes that UTF-8 cannot show still pass whole (MainWindowTest's byte cases).
  EXPECT_EQ(GetACP(), 65001u);
}

TEST_F(Win32DialogTest, LineBreaksTypedOrPastedBecomeBlanks) {
  OpenMain();
  Type(IDC_WEIGHT, "82\r\n5\x1a kg\n");
  m_dialog->UpdateData(true);
  EXPECT_EQ(m_dialog->m_strWeight, "82 5 kg ");
}

TEST_F(Win32DialogTest, EveryFailingStepOfTheSaveKeepsTheLogAndRescuesTheEntries) {
  // The rescue file is written through the same calls: a failing write fails it too.
  const struct {
    platform::FileOp op;
    bool rescued;
  } cases[] = {{platform::FileOp::Open, true},  {platform::FileOp::Write, false}, {platform::FileOp::Sync, true},
               {platform::FileOp::Close, true}, {platform::FileOp::Rename, true}, {platform::FileOp::Backup, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    WriteFileBytes("diet.dat", kExample);
    m_boxes.clear();
    OpenMain();
    AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
    platform::SetFileFaultHook([op = c.op](platform::FileOp at) { return at == op ? EIO : 0; });
    CloseMain();
    platform::SetFileFaultHook({});
    EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
    ASSERT_EQ(m_boxes.size(), 2u);
    const std::string kept = "Your entries were kept in\r\n";
    if (c.rescued) {
      // The second box names the rescue file, which holds the entries, the new one too.
      ASSERT_EQ(m_boxes[1].text.substr(0, kept.size()), kept);
      const std::string& text = m_boxes[1].text;
      const fs::path rescue = text.substr(kept.size(), text.find("\r\n", kept.size()) - kept.size());
      EXPECT_NE(text.find("\r\n\r\ndiet.dat was not saved: the disk reported an error."), std::string::npos) << text;
      EXPECT_EQ(rescue.parent_path(), DataHome() / "girthminder");
      EXPECT_NE(ReadFileBytes(rescue).find("2006-02-14"), std::string::npos);
    } else {
      EXPECT_EQ(m_boxes[1].text.rfind("Your entries could not be kept in a rescue file either.\r\n", 0), 0u)
          << m_boxes[1].text;
    }
    std::error_code ignored;
    fs::remove_all(DataHome() / "girthminder", ignored);
    EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"diet.dat"}) << "no temporary file or backup is left";
  }
}

TEST_F(Win32DialogTest, AValueOfMegabytesIsShownAndMeasuredByItsFirstBytesAndSavedWhole) {
  // 'a' and then two-byte characters: byte 4,096 is the second byte of one, so what the list
  // shows ends a byte earlier, on a whole character, with an ellipsis.
  std::string huge = "a";
  while (huge.size() < (std::size_t{3} << 20)) huge += "\xC3\xA9";
  std::string shown = "a";
  for (int i = 0; i < 2047; ++i) shown += "\xC3\xA9";
  shown += "\xE2\x80\xA6";
  OpenMain();
  CListCtrl& list = m_dialog->m_listLog;
  const std::vector<std::string> row = {"2006-03-05", huge, "", "", "", "", ""};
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

  list.DeleteItem(0);
  list.InsertItem(0, row);
  CloseMain();
  EXPECT_NE(ReadFileBytes(Dir() / "diet.dat").find("WEIGHT=" + huge + "\r\n"), std::string::npos) << "saved whole";
}

TEST_F(Win32DialogTest, AReadOnlyLogIsNotReplacedAndAHiddenOneStaysHidden) {
  WriteFileBytes("diet.dat", kExample);
  ASSERT_TRUE(SetFileAttributesW(L"diet.dat", FILE_ATTRIBUTE_READONLY));
  OpenMain();
  AddEntry({"2006-02-14", "81", "102", "40", "34", "59", "94"});
  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);

  ASSERT_TRUE(SetFileAttributesW(L"diet.dat", FILE_ATTRIBUTE_HIDDEN));
  m_boxes.clear();
  OpenMain();
  ClickRow(0);
  Click(IDC_REMOVE);
  CloseMain();
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(ReadFileBytes("diet.dat"), kJanuaryOnly);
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
  platform::SetModalHook([&](CDialog& dialog) {
    shown.push_back(dialog.Template().id);
    dialog.EndDialog(IDOK);
  });
  SendMessageW(Main(), WM_SYSCOMMAND, IDM_ABOUTBOX + 3, 0);  // the low four bits do not count
  EXPECT_EQ(shown, std::vector<int>{IDD_ABOUTBOX});
  EXPECT_EQ(platform::PointerFromParam<HICON>(SendMessageW(Main(), WM_QUERYDRAGICON, 0, 0)), m_dialog->m_hIcon);
  EXPECT_NE(m_dialog->m_hIcon, nullptr) << "icon 128 from the executable's resources";
}

TEST_F(Win32DialogTest, F1GoesToTheApplicationsHelpCommand) {
  struct HelpCountingApp : CWinApp {
    int helps = 0;
    void OnHelp() override { ++helps; }
  } app;
  OpenMain();
  SetForegroundWindow(Main());
  SetFocus(Control(IDC_WEIGHT));
  // F1 from the keyboard, as the system's input queue delivers it.
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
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

TEST_F(Win32DialogTest, RealWindowsSocketsStartAsVersionOnePointOne) { EXPECT_TRUE(AfxSocketInit()); }

}  // namespace
