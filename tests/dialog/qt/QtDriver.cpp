// The dialog tests' driver on the Qt backend: the offscreen platform, QTest's keys and clicks.

#include "QtDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <cstdlib>

namespace testing_support {

void PrepareToolkit() {
  // The dialogs need no display; this also holds when the build lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "C.UTF-8", 1);
}

int TimeScale() { return 1; }

QLineEdit* Edit(const CDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.Window()->Control(id)); }
QPushButton* Button(const CDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.Window()->Control(id)); }
platform::ListControl* List(const CDialog& dialog) {
  return qobject_cast<platform::ListControl*>(dialog.Window()->Control(IDC_LOGLIST));
}

namespace {

Qt::KeyboardModifiers ModifiersOf(Held held) {
  switch (held) {
    case Held::Control:
      return Qt::ControlModifier;
    case Held::Shift:
      return Qt::ShiftModifier;
    case Held::Nothing:
      break;
  }
  return Qt::NoModifier;
}

// Key's values in order.
constexpr Qt::Key kQtKeys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F1};

Qt::Key QtKey(Key key) { return kQtKeys[static_cast<int>(key)]; }

}  // namespace

void DialogTest::UseDataHome(const std::filesystem::path& folder) {
  if (folder.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

void DialogTest::Shown() { QApplication::setActiveWindow(m_dialog->Window()); }

void DialogTest::PumpEvents() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

std::string DialogTest::Text(int id) const { return Edit(*m_dialog, id)->text().toStdString(); }

void DialogTest::Type(int id, const std::string& text) {
  QLineEdit* edit = Edit(*m_dialog, id);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromStdString(text));
}

void DialogTest::Click(int id) { QTest::mouseClick(Button(*m_dialog, id), Qt::LeftButton); }

void DialogTest::ClickRow(int row, Held held) {
  platform::ListControl* list = List(*m_dialog);
  const QRect cell = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, ModifiersOf(held), cell.center());
}

void DialogTest::ClickBelowRows() {
  platform::ListControl* list = List(*m_dialog);
  const int rows = list->model()->rowCount();
  const int below = rows == 0 ? 5 : list->visualRect(list->model()->index(rows - 1, 0)).bottom() + 5;
  ASSERT_LT(below, list->viewport()->height()) << "no empty area below the rows";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, below));
}

void DialogTest::Press(int id, Key key, Held held) {
  QWidget* target = m_dialog->Window();
  if (id != 0) {
    target = m_dialog->Window()->Control(id);
    target->setFocus();
  }
  QTest::keyClick(target, QtKey(key), ModifiersOf(held));
  PumpEvents();
}

void DialogTest::Paste(int id, const std::string& text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
  QLineEdit* edit = Edit(*m_dialog, id);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

std::vector<MenuItem> DialogTest::WindowMenu() {
  std::vector<MenuItem> items;
  QTest::keyClick(m_dialog->Window(), Qt::Key_Space, Qt::AltModifier);
  auto* menu = m_dialog->Window()->findChild<QMenu*>("systemMenu");
  if (menu == nullptr) return items;
  // The actions do not carry their commands: those come from the menu they were made from.
  const CMenu* commands = m_dialog->GetSystemMenu(false);
  const QList<QAction*> actions = menu->actions();
  for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
    const QAction* action = actions[i];
    if (action->isSeparator()) {
      items.push_back({"-", 0});
      continue;
    }
    std::string text = action->text().toStdString();
    if (!action->shortcut().isEmpty()) text += "\t" + action->shortcut().toString().toStdString();
    items.push_back({text, commands ? commands->GetMenuItemID(i) : 0});
  }
  menu->close();
  PumpEvents();
  return items;
}

void DialogTest::SysCommand(UINT id) { m_dialog->SendSysCommand(id); }

bool DialogTest::ShowsIcon(bool big) const {
  const int side = big ? 32 : 16;
  return !m_dialog->Window()->windowIcon().pixmap(side, side).isNull();
}

// Qt asks no window for a drag icon: the dialog's answer is the whole of it.
HICON DialogTest::DragIcon() { return m_dialog->OnQueryDragIcon(); }

void DialogTest::Minimise() { m_dialog->Window()->showMinimized(); }

void DialogTest::Restore() { m_dialog->Window()->showNormal(); }

void DialogTest::ResizeClient(int width, int height) { m_dialog->Window()->setFixedSize(width, height); }

// Qt paints no minimised window, and a paint event sent from outside may not draw: the dialog's
// handler is called as the window's paint event calls it.
void DialogTest::Paint() { m_dialog->OnPaint(); }

// grab() paints the whole window now, whether a screen shows it or not.
void DialogTest::Repaint() { (void)m_dialog->Window()->grab(); }

void DialogTest::ScrollListToRightEnd() {
  QScrollBar* bar = List(*m_dialog)->horizontalScrollBar();
  bar->setValue(bar->maximum());
}

void DialogTest::CloseBox() { m_dialog->Window()->close(); }

std::string DialogTest::ShownCell(int row, int column) const {
  const QAbstractItemModel* model = List(*m_dialog)->model();
  return model->data(model->index(row, column), Qt::DisplayRole).toString().toStdString();
}

bool DialogTest::IsReadOnly(int id) const { return Edit(*m_dialog, id)->isReadOnly(); }

bool DialogTest::HasFocus(int id) const { return m_dialog->Window()->Control(id)->hasFocus(); }

std::string DialogTest::Caption() const { return m_dialog->Window()->windowTitle().toStdString(); }

int DialogTest::ListTextWidth(const std::string& text) const {
  return List(*m_dialog)->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

}  // namespace testing_support
