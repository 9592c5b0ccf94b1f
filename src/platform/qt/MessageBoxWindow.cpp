#include "platform/qt/MessageBoxWindow.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <algorithm>

#include "platform/Win32Types.h"
#include "platform/core/MessageBoxRules.h"
#include "platform/qt/Services.h"
#include "platform/qt/WindowFrame.h"

namespace platform {
namespace {

QMessageBox::Icon ShownIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Stop:
      return QMessageBox::Critical;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::Exclamation:
      return QMessageBox::Warning;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MessageBoxWindow::MessageBoxWindow(const MessageBoxCall& call, QWidget* owner)
    : QMessageBox(owner), m_buttons(ButtonsOf(call.type)) {
  setWindowFlags(FrameFlags(false, HasCloseBox(m_buttons)));
  setWindowTitle(DisplayString(call.caption));
  // The texts use CR LF for a line break.
  QString text = DisplayString(call.text);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  setTextFormat(Qt::PlainText);
  setText(text);
  setIcon(ShownIcon(IconOf(call.type)));
  // Buttons of our own rather than the standard ones: those carry the style's pictures. The
  // Yes/No pair takes no role that the box would answer Escape or its close box with.
  if (m_buttons == BoxButtons::YesNo) {
    m_yes = addButton(tr("&Yes"), QMessageBox::ActionRole);
    addButton(tr("&No"), QMessageBox::ActionRole);
    setDefaultButton(qobject_cast<QPushButton*>(m_yes));
  } else {
    setDefaultButton(addButton(tr("OK"), QMessageBox::AcceptRole));
  }
  for (QAbstractButton* button : buttons()) button->setIcon(QIcon());
}

int MessageBoxWindow::Run() {
  exec();
  const QAbstractButton* clicked = clickedButton();
  BoxPress press = BoxPress::Dismissed;
  if (clicked && clicked == m_yes)
    press = BoxPress::Yes;
  else if (clicked)
    press = m_buttons == BoxButtons::YesNo ? BoxPress::No : BoxPress::Ok;
  return AnswerOf(m_buttons, press);
}

void MessageBoxWindow::showEvent(QShowEvent* event) {
  // The box sizes itself to its layout whenever it likes (when shown, on style changes): room
  // for the whole caption is made in the layout itself, so that every such sizing keeps it.
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (grid && (!m_captionRoom || grid->indexOf(m_captionRoom) < 0)) {
    const QMargins margins = grid->contentsMargins();
    const int room = WidthForCaption(this, windowTitle()) - margins.left() - margins.right();
    m_captionRoom = new QSpacerItem(std::max(room, 0), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    grid->addItem(m_captionRoom, grid->rowCount(), 0, 1, grid->columnCount());
  }
  QMessageBox::showEvent(event);  // fits the box to its layout and centres it on the owner
}

}  // namespace platform
