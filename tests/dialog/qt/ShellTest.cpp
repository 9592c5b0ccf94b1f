// The application shell around the main window: the window menu and About box, the icons and
// the minimised drawing, Help and F1.

#include <QLabel>
#include <QMenu>

#include "QtDriver.h"
#include "platform/WinApp.h"
#include "res/Resources.h"

using namespace testing_support;

namespace {

// Fixture helpers read the main window's system menu and drive the About box through the modal
// hook, which runs while the box is modal, so the test can look at it and close it.
class ShellTest : public DialogTest {
 protected:
  // Separators come back as "-" and other items as their text; a null menu gives an empty list
  // instead of a crash.
  std::vector<std::string> MenuTexts() {
    std::vector<std::string> texts;
    CMenu* menu = m_dialog->GetSystemMenu(false);
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i)
      texts.push_back(menu->IsSeparator(i) ? "-" : menu->GetMenuString(i));
    return texts;
  }
  // Sends a system command and reports the About box if one opened, closing it by `close`.
  bool SysCommandOpensAbout(UINT id, const std::function<void(CDialog&)>& close) {
    bool opened = false;
    // The hook records whether the modal dialog opened is the About box, then ends it with `close`
    // so SendSysCommand can return; if nothing modal opens, `opened` stays false.
    platform::SetModalHook([&](CDialog& dialog) {
      opened = dialog.Template().id == IDD_ABOUTBOX;
      close(dialog);
    });
    m_dialog->SendSysCommand(id);
    // Cleared right away so later modal dialogs in the test are not caught by this hook.
    platform::SetModalHook({});
    return opened;
  }
};

TEST_F(ShellTest, WindowMenuEndsWithSeparatorAndAbout) {
  OpenMain();
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&Move", "-", "&Close\tAlt+F4", "-", "&About Girthminder..."}));
  EXPECT_EQ(m_dialog->GetSystemMenu(false)->GetMenuItemID(4), IDM_ABOUTBOX);
}

TEST_F(ShellTest, WithoutTheAboutStringNothingIsAppendedAndTheIconsAreStillSet) {
  // The string is removed only while OpenMain builds the menu and put back at once, so no other
  // step sees it missing.
  res::RemoveStringForTests(IDS_ABOUTBOX, true);
  OpenMain();
  res::RemoveStringForTests(IDS_ABOUTBOX, false);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"&Move", "-", "&Close\tAlt+F4"}));
  EXPECT_EQ(m_dialog->GetIcon(true), res::LoadIcon(IDR_MAINFRAME));
  EXPECT_EQ(m_dialog->GetIcon(false), res::LoadIcon(IDR_MAINFRAME));
  EXPECT_FALSE(m_dialog->Window()->windowIcon().pixmap(16, 16).isNull()) << "the pictures are there";
  EXPECT_FALSE(m_dialog->Window()->windowIcon().pixmap(32, 32).isNull());
}

TEST_F(ShellTest, CommandsWhoseMaskedIdIsTheAboutItemOpenTheAboutBox) {
  OpenMain();
  const auto pressOk = [](CDialog& dialog) { QTest::mouseClick(dialog.Window()->Control(IDOK), Qt::LeftButton); };
  // Every id from 0x0010 to 0x001F is expected to open the box, which is then ended with its OK
  // button.
  for (UINT id = 0x0010; id <= 0x001F; ++id) EXPECT_TRUE(SysCommandOpensAbout(id, pressOk)) << std::hex << id;
  // 0xF010 + 0x10 is 0xF020. These ids are expected to open nothing; the hook still ends any modal
  // dialog that does appear with IDCANCEL, so a wrong result cannot leave the loop stuck.
  for (UINT id : {0x0000u, 0x0020u, 0x0030u, 0xF010u + 0x10u}) {
    bool opened = SysCommandOpensAbout(id, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
    EXPECT_FALSE(opened) << std::hex << id;
  }
  EXPECT_TRUE(m_dialog->IsWindow()) << "the About box leaves the main window open";
}

TEST_F(ShellTest, AboutBoxShowsNameAndVersionAndEndsThreeWays) {
  OpenMain();
  const std::vector<std::function<void(CDialog&)>> ways = {
      [](CDialog& d) { QTest::mouseClick(d.Window()->Control(IDOK), Qt::LeftButton); },
      [](CDialog& d) { QTest::keyClick(d.Window(), Qt::Key_Escape); },
      [](CDialog& d) { d.Window()->close(); },
  };
  for (const auto& way : ways) {
    QString caption, text;
    bool iconShown = false;
    // Keeps the last label with text and notes any label showing a picture; `way` then ends the
    // box from inside the hook.
    platform::SetModalHook([&](CDialog& dialog) {
      caption = dialog.Window()->windowTitle();
      for (QLabel* label : dialog.Window()->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) text = label->text();
        if (!label->pixmap().isNull()) iconShown = true;
      }
      way(dialog);
    });
    m_dialog->SendSysCommand(IDM_ABOUTBOX);
    platform::SetModalHook({});
    EXPECT_EQ(caption, "About Girthminder");
    EXPECT_EQ(text, "Girthminder Version 1.0");
    EXPECT_TRUE(iconShown);
    // Each way of ending must leave no modal widget, or the next round would see the old box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the About box has gone";
  }
}

TEST_F(ShellTest, CloseFromTheWindowMenuEndsAndSaves) {
  OpenMain();
  AddEntry({"2006-01-31", "82.5", "104", "41", "35", "60", "96"});
  QTest::keyClick(Edit(*m_dialog, IDC_WEIGHT), Qt::Key_Space, Qt::AltModifier);
  // Alt+Space on the weight edit is expected to create a QMenu named "systemMenu"; its Close
  // action is found by the exact text "&Close".
  auto* menu = m_dialog->Window()->findChild<QMenu*>("systemMenu");
  ASSERT_NE(menu, nullptr) << "Alt+Space opens the window menu";
  QAction* close = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "&Close") close = action;
  ASSERT_NE(close, nullptr);
  close->trigger();
  EXPECT_FALSE(m_dialog->IsWindow());
  // Closing from the menu goes through the save, so the added entry's DATE line must be in
  // diet.dat.
  EXPECT_NE(ReadFileBytes("diet.dat").find("DATE=2006-01-31\r\n"), std::string::npos);
}

TEST_F(ShellTest, RightClickOnTheBackgroundOpensTheWindowMenu) {
  OpenMain();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), m_dialog->Window()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(m_dialog->Window(), &event);
  auto* menu = m_dialog->Window()->findChild<QMenu*>("systemMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().back()->text(), "&About Girthminder...");
}

TEST_F(ShellTest, MinimisedIconIsCentredWithTruncatingArithmetic) {
  OpenMain();
  struct Case {
    int side, origin;
  };
  // The sides alternate between odd and even; at 28 the origin falls below zero, where C++ integer
  // division truncates toward zero.
  for (const Case c : {Case{36, 2}, Case{35, 2}, Case{33, 1}, Case{28, -1}}) {
    std::vector<std::pair<int, int>> drawn;
    platform::SetDrawIconHook([&](int x, int y, const void* icon) {
      EXPECT_EQ(icon, m_dialog->m_hIcon);
      drawn.emplace_back(x, y);
    });
    m_dialog->Window()->setFixedSize(c.side, c.side);
    m_dialog->Window()->showNormal();
    m_dialog->OnPaint();
    // A window that is not minimised must not draw the icon, so the hook must see no call.
    EXPECT_TRUE(drawn.empty()) << "not minimised: the normal painting only";
    m_dialog->Window()->showMinimized();
    ASSERT_TRUE(m_dialog->IsIconic());
    m_dialog->OnPaint();
    // Minimised, exactly one draw of m_hIcon at (origin, origin) is expected per case.
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{c.origin, c.origin}})) << "client " << c.side;
    platform::SetDrawIconHook({});
  }
  EXPECT_EQ(m_dialog->OnQueryDragIcon(), m_dialog->m_hIcon);
}

TEST_F(ShellTest, HelpOpensTheManualAndLeavesTheForm) {
  OpenMain();
  AddEntry({"2006-01-31", "82.5", "104", "41", "35", "60", "96"});
  Type(IDC_WEIGHT, "typed");
  const std::vector<std::string> before = FormTexts();
  Click(IDC_MANUAL);
  EXPECT_EQ(FormTexts(), before);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(m_opened.size(), 1u);
  const std::string suffix = "/manual.htm";
  // Only the end and the scheme of the URL handed to the shell are checked, not its host.
  EXPECT_EQ(m_opened[0].substr(m_opened[0].size() - suffix.size()), suffix);
  EXPECT_EQ(m_opened[0].rfind("https://", 0), 0u);
}

class HelpRecordingApp : public CWinApp {
 public:
  // Counts each help request that reaches the application object.
  void OnHelp() override { ++helps; }
  int helps = 0;
};

TEST_F(ShellTest, F1ReachesTheApplicationsHelp) {
  // Created before OpenMain, so F1 in the dialog is expected to reach this object's OnHelp.
  HelpRecordingApp app;
  OpenMain();
  QTest::keyClick(Edit(*m_dialog, IDC_WEIGHT), Qt::Key_F1);
  EXPECT_EQ(app.helps, 1);
  QTest::keyClick(Edit(*m_dialog, IDC_WEIGHT), Qt::Key_F1, Qt::ShiftModifier);
  // Shift+F1 must not add a second call.
  EXPECT_EQ(app.helps, 1) << "only F1 alone";
  EXPECT_TRUE(m_dialog->IsWindow());
}

}  // namespace
