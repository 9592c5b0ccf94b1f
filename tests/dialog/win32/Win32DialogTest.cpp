// What only the Windows program's dialogs show, on the Win32 backend under Wine: the code page,
// line breaks set into an edit by another program, file attributes and Windows Sockets.

#include <string>

#include "DialogFixture.h"
#include "Win32Driver.h"
#include "WorkedExample.h"
#include "platform/WinApp.h"

using namespace testing_support;

namespace {

const std::string kExample(kWorkedExampleBytes);
const std::string kJanuaryOnly = kExample.substr(0, 25 + 17 + 13 + 11 + 9 + 8 + 8 + 10);

class Win32DialogTest : public DialogTest {
 protected:
  void TearDown() override {
    SetFileAttributesW((Dir() / "diet.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    DialogTest::TearDown();
  }
  HWND Control(int id) const { return ControlHandle(*m_dialog, id); }
};

TEST_F(Win32DialogTest, TheManifestMakesUtf8TheActiveCodePage) {
  // Bytes that UTF-8 cannot show still pass whole (MainWindowTest's byte cases).
  EXPECT_EQ(GetACP(), 65001u);
}

// Another program (or an input method) may set an edit's whole text: its line breaks become
// blanks all the same, a CR LF pair one blank. (Pasted ones: MainWindowTest.)
TEST_F(Win32DialogTest, LineBreaksSetIntoAnEditByAnotherProgramBecomeBlanks) {
  OpenMain();
  SetWindowTextW(Control(IDC_WEIGHT), L"82\r\n5\x1a kg\n");
  PumpMessages();
  m_dialog->UpdateData(true);
  EXPECT_EQ(m_dialog->m_strWeight, "82 5 kg ");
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

TEST_F(Win32DialogTest, RealWindowsSocketsStartAsVersionOnePointOne) { EXPECT_TRUE(AfxSocketInit()); }

}  // namespace
