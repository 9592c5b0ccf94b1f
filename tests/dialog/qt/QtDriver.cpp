// The dialog tests' driver on the Qt backend: the offscreen platform, QTest's keys and clicks.

#include "QtDriver.h"

#include <QApplication>
#include <cstdlib>

namespace testing_support {

void PrepareToolkit() {
  // The dialogs need no display; this also holds when the build lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "C.UTF-8", 1);
}

QLineEdit* Edit(const CDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.Window()->Control(id)); }
QPushButton* Button(const CDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.Window()->Control(id)); }
platform::ListControl* List(const CDialog& dialog) {
  return qobject_cast<platform::ListControl*>(dialog.Window()->Control(IDC_LOGLIST));
}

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
  const Qt::KeyboardModifiers modifiers = held == Held::Control ? Qt::ControlModifier : Qt::NoModifier;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void DialogTest::ClickBelowRows() {
  platform::ListControl* list = List(*m_dialog);
  const int rows = list->model()->rowCount();
  const int below = rows == 0 ? 5 : list->visualRect(list->model()->index(rows - 1, 0)).bottom() + 5;
  ASSERT_LT(below, list->viewport()->height()) << "no empty area below the rows";
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, below));
}

void DialogTest::Press(int id, Key key) {
  QWidget* target = m_dialog->Window();
  if (id != 0) {
    target = m_dialog->Window()->Control(id);
    target->setFocus();
  }
  QTest::keyClick(target, key == Key::Return ? Qt::Key_Return : Qt::Key_Escape);
  PumpEvents();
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
