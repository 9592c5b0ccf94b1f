// The window menu that the Qt backend draws itself (no window manager's menu stands for it):
// what it offers, how it opens, and the About box it leads to.

#include <QLabel>
#include <QMenu>

#include "QtDriver.h"

using namespace testing_support;

namespace {

using QtShellTest = DialogTest;

// Separators appear as "-" with id 0, and the Close item carries its shortcut after a tab. The
// command ids come from the dialog's system menu, matched by position.
TEST_F(QtShellTest, TheWindowMenuOffersMoveAndCloseAsADialogFrameDoes) {
  OpenMain();
  EXPECT_EQ(WindowMenu(), (std::vector<MenuItem>{{"&Move", SC_MOVE},
                                                 {"-", 0},
                                                 {"&Close\tAlt+F4", SC_CLOSE},
                                                 {"-", 0},
                                                 {"&About Girthminder...", IDM_ABOUTBOX}}));
}

TEST_F(QtShellTest, AboutBoxShowsNameAndVersionAndEndsThreeWays) {
  OpenMain();
  const std::vector<std::function<void(CDialog&)>> ways = {
      [](CDialog& d) { QTest::mouseClick(d.Window()->Control(IDOK), Qt::LeftButton); },
      [](CDialog& d) { QTest::keyClick(d.Window(), Qt::Key_Escape); },
      [](CDialog& d) { d.Window()->close(); },
  };
  // The hook is installed again on each pass, because it captures this pass's locals by reference.
  // While the About box is modal, it records the title, the last non-empty label text and whether
  // any label shows a pixmap, then ends the box in the given way. Clearing the hook afterwards
  // lets later modal dialogs run untouched.
  for (const auto& way : ways) {
    QString caption, text;
    bool iconShown = false;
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
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the About box has gone";
  }
}

TEST_F(QtShellTest, CloseFromTheWindowMenuEndsAndSaves) {
  OpenMain();
  AddEntry({"2006-01-31", "82.5", "104", "41", "35", "60", "96"});
  // Alt+Space is sent to an edit. Unlike Shift+F10 below, it opens the window menu even from an
  // edit.
  QTest::keyClick(Edit(*m_dialog, IDC_WEIGHT), Qt::Key_Space, Qt::AltModifier);
  auto* menu = m_dialog->Window()->findChild<QMenu*>("systemMenu");
  ASSERT_NE(menu, nullptr) << "Alt+Space opens the window menu";
  QAction* close = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "&Close") close = action;
  ASSERT_NE(close, nullptr);
  // Triggering the action runs it as a click would. The window must be destroyed and the new entry
  // written to the log with a CRLF line ending.
  close->trigger();
  EXPECT_FALSE(m_dialog->IsWindow());
  EXPECT_NE(ReadFileBytes("diet.dat").find("DATE=2006-01-31\r\n"), std::string::npos);
}

TEST_F(QtShellTest, RightClickOnTheBackgroundOpensTheWindowMenu) {
  OpenMain();
  // A mouse context-menu event near the window's top-left corner, with the global position mapped
  // from the same point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), m_dialog->Window()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(m_dialog->Window(), &event);
  auto* menu = m_dialog->Window()->findChild<QMenu*>("systemMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().back()->text(), "&About Girthminder...");
}

// Where the desktop keeps Alt+Space, Shift+F10 and the Menu key open the window menu from any
// control but an edit, which opens its own menu of cut, copy and paste.
TEST_F(QtShellTest, ShiftF10AndTheMenuKeyOpenTheWindowMenuOutsideTheEdits) {
  OpenMain();
  struct Case {
    int focus;
    QKeySequence keys;
    bool windowMenu;
  };
  // Three non-edit controls open the window menu. The two edits open their own popup, parented to
  // the edit.
  const std::vector<Case> cases = {
      {IDC_ADD, QKeySequence(Qt::SHIFT | Qt::Key_F10), true},
      {IDC_REPORT, QKeySequence(Qt::Key_Menu), true},
      {IDC_LOGLIST, QKeySequence(Qt::SHIFT | Qt::Key_F10), true},
      {IDC_WEIGHT, QKeySequence(Qt::SHIFT | Qt::Key_F10), false},
      {IDC_WAIST, QKeySequence(Qt::Key_Menu), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.toString().toStdString() + " in control " + std::to_string(c.focus));
    QWidget* control = m_dialog->Window()->Control(c.focus);
    ASSERT_NE(control, nullptr);
    control->setFocus();
    // This flushes deferred deletions, so a menu closed in the previous case is gone before
    // findChild looks for "systemMenu".
    PumpEvents();
    QTest::keySequence(m_dialog->Window(), c.keys);
    // The active popup is read whichever kind opened. In the edit cases it is the edit's own menu,
    // since no "systemMenu" child exists.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    auto* menu = m_dialog->Window()->findChild<QMenu*>("systemMenu");
    if (c.windowMenu) {
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->actions().back()->text(), "&About Girthminder...");
      menu->close();
    } else {
      EXPECT_EQ(menu, nullptr);
      ASSERT_NE(popup, nullptr) << "the edit's own menu opened";
      EXPECT_EQ(popup->parent(), control);
      popup->close();
    }
    PumpEvents();
  }
}

}  // namespace
