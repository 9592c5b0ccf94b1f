#include "platform/qt/DialogWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <limits>

#include "platform/ListCtrl.h"
#include "platform/WinApp.h"
#include "platform/core/CalendarRange.h"
#include "platform/core/DialogRules.h"
#include "platform/core/MenuBackend.h"
#include "platform/qt/ListView.h"
#include "platform/qt/MonthCalendar.h"
#include "platform/qt/Services.h"
#include "platform/qt/WindowFrame.h"

namespace platform {
namespace {

KeyModifiers ModifiersOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers();
  KeyModifiers modifiers;
  modifiers.shift = held.testFlag(Qt::ShiftModifier);
  modifiers.control = held.testFlag(Qt::ControlModifier);
  modifiers.alt = held.testFlag(Qt::AltModifier);
  modifiers.meta = held.testFlag(Qt::MetaModifier);
  modifiers.keypad = held.testFlag(Qt::KeypadModifier);
  modifiers.other = held.testFlag(Qt::GroupSwitchModifier);
  return modifiers;
}

DialogKeyAction ActionOf(const QKeyEvent& key) {
  DialogKey dialogKey = DialogKey::Other;
  switch (key.key()) {
    case Qt::Key_Return:
      dialogKey = DialogKey::Return;
      break;
    case Qt::Key_Enter:
      dialogKey = DialogKey::KeypadEnter;
      break;
    case Qt::Key_F1:
      dialogKey = DialogKey::F1;
      break;
    case Qt::Key_F4:
      dialogKey = DialogKey::F4;
      break;
    default:
      break;
  }
  return ActionOfKey(dialogKey, ModifiersOf(key));
}

}  // namespace

ByteEdit::ByteEdit(QWidget* parent) : QLineEdit(parent) {
  // No value is ever shortened: Qt's default limit is 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
  connect(this, &QLineEdit::textEdited, this, &ByteEdit::RemoveLineBreaks);
}

void ByteEdit::SetBytes(const std::string& bytes) {
  QString shown = DisplayString(bytes);
  if (m_cache.Remember(bytes, shown, text())) setText(shown);
}

std::string ByteEdit::Bytes() const {
  return m_cache.BytesOf(text(), [](const QString& current) { return current.toStdString(); });
}

void ByteEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() != QEvent::ReadOnlyChange) return;
  // A field the user cannot type in is drawn in the window's colour, as the system's own
  // read-only fields are, not in the white of a field to type in.
  QPalette look = QApplication::palette(this);
  if (isReadOnly()) {
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      look.setBrush(group, QPalette::Base, look.brush(group, QPalette::Window));
  }
  setPalette(look);
}

void ByteEdit::RemoveLineBreaks(const QString& text) {
  const std::u16string_view units(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
  if (!HasLineBreak(units)) return;
  const std::u16string cleaned = WithoutLineBreaks(units);
  const int cursor = std::min<int>(static_cast<int>(cursorPosition()), static_cast<int>(cleaned.size()));
  setText(QString::fromUtf16(cleaned.data(), static_cast<qsizetype>(cleaned.size())));
  setCursorPosition(cursor);
}

DialogWindow::DialogWindow(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
  const DialogTemplate& tmpl = owner->Template();
  setWindowTitle(QString::fromUtf8(tmpl.caption));
  setWindowFlags(FrameFlags(tmpl.appWindow, tmpl.systemMenu));
  setSizeGripEnabled(false);

  // Base units as the classic dialogs compute them from the dialog font: the average width of
  // the letters and the height of a line.
  const QFontMetrics metrics(font());
  m_base = BaseUnitsFromFont(
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
      metrics.height());

  m_hasSystemMenu = tmpl.systemMenu;
  ResetSystemMenu();
  // Alt+Space opens the window menu wherever the focus is, before any control sees the key.
  auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  connect(menuKey, &QShortcut::activated, this, [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
  // Many Linux desktops keep Alt+Space for themselves: Shift+F10 and the Menu key reach the
  // window menu (and About) from the keyboard there.
  for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this] { OpenMenuFromKeyboard(); });
  }

  const QRect client = MapDialogRect(0, 0, tmpl.cx, tmpl.cy);
  setFixedSize(client.size());
  BuildControls();
}

DialogWindow::~DialogWindow() = default;

QRect DialogWindow::MapDialogRect(int x, int y, int cx, int cy) const {
  const PixelRect pixels = DialogUnitsToPixels(m_base, x, y, cx, cy);
  return {pixels.x, pixels.y, pixels.width, pixels.height};
}

void DialogWindow::BuildControls() {
  for (const ControlTemplate& control : m_owner->Template().controls) {
    QWidget* widget = nullptr;
    const QString text = control.text ? QString::fromUtf8(control.text) : QString();
    switch (control.kind) {
      case ControlKind::Edit: {
        auto* edit = new ByteEdit(this);
        edit->setReadOnly((control.style & kStyleReadOnly) != 0);
        widget = edit;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(true);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        const int id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
          if (m_owner) m_owner->SendCommand(id);
        });
        widget = button;
        break;
      }
      case ControlKind::Static: {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::IconStatic: {
        auto* label = new QLabel(this);
        label->setPixmap(IconFromResource(control.icon).pixmap(32, 32));
        widget = label;
        break;
      }
      case ControlKind::ListView: {
        auto* list = new ListControl(this);
        const int id = control.id;
        list->onClick = [this, id] {
          if (!m_owner) return;
          NMHDR header{id, NM_CLICK};
          LRESULT result = 0;
          m_owner->OnNotify(header, &result);
        };
        widget = list;
        break;
      }
      case ControlKind::MonthCalendar: {
        auto* calendar = new MonthCalendar(this);
        calendar->setDateRange(QDate(kFirstCalendarDay.year, kFirstCalendarDay.month, kFirstCalendarDay.day),
                               QDate(kLastCalendarDay.year, kLastCalendarDay.month, kLastCalendarDay.day));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setDateEditEnabled(false);
        // Enter in the calendar presses the dialog's default button, as in any other control.
        for (QWidget* part : calendar->findChildren<QWidget*>()) part->installEventFilter(this);
        widget = calendar;
        break;
      }
    }
    QRect geometry = MapDialogRect(control.x, control.y, control.cx, control.cy);
    // Labels stay readable in fonts wider than the one the layout was drawn for.
    if (control.kind == ControlKind::Static) geometry.setWidth(std::max(geometry.width(), widget->sizeHint().width()));
    widget->setGeometry(geometry);
    // Only the dialog's own background (and its labels) offers the window menu.
    if (control.kind != ControlKind::Static && control.kind != ControlKind::IconStatic &&
        control.kind != ControlKind::Edit)
      widget->setContextMenuPolicy(Qt::PreventContextMenu);
    const bool tabStop = (control.style & kStyleTabStop) != 0;
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (control.id != -1) m_controls[control.id] = widget;
    if (tabStop) m_tabOrder.push_back(widget);
  }
  for (std::size_t i = 1; i < m_tabOrder.size(); ++i) setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
  NameControlsForScreenReaders();
}

void DialogWindow::NameControlsForScreenReaders() {
  // An edit is called after the label to its left on its line, as it reads on the screen;
  // other controls carry their name in the template. Nothing visible changes.
  const DialogTemplate& dialog = m_owner->Template();
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = Control(control.id);
    if (!widget) continue;
    const ControlTemplate* label = control.accessibleName ? nullptr : LabelOfEdit(dialog, control);
    if (!control.accessibleName && !label) continue;
    widget->setAccessibleName(QString::fromUtf8(AccessibleNameOf(dialog, control)));
    if (!label) continue;
    for (QLabel* shown : findChildren<QLabel*>())
      if (shown->text() == QString::fromUtf8(label->text)) shown->setBuddy(widget);
  }
}

QWidget* DialogWindow::Control(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

ByteEdit* DialogWindow::Edit(int id) const { return qobject_cast<ByteEdit*>(Control(id)); }
ListView* DialogWindow::List(int id) const {
  auto* list = qobject_cast<ListControl*>(Control(id));
  return list ? &list->List() : nullptr;
}
QCalendarWidget* DialogWindow::Calendar(int id) const { return qobject_cast<QCalendarWidget*>(Control(id)); }

void DialogWindow::FocusFirstControl() {
  if (!m_tabOrder.empty()) m_tabOrder.front()->setFocus(Qt::OtherFocusReason);
}

void DialogWindow::Orphan() {
  m_attached.DetachAll();
  m_owner = nullptr;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      ActionOf(*static_cast<QKeyEvent*>(event)) == DialogKeyAction::PressDefaultButton) {
    PressDefaultButton();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool DialogWindow::QuitModalLoop() {
  if (!m_loop) return false;
  m_loop->quit();
  return true;
}

void DialogWindow::PressDefaultButton() {
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->isDefault() && button->isVisible() && button->isEnabled()) {
      button->click();
      return;
    }
  }
}

void DialogWindow::ResetSystemMenu() {
  // What the window menu of a dialog frame offers; the program may append to it.
  m_systemMenu.RemoveAll();
  m_systemMenu.AppendMenu(MF_STRING, SC_MOVE, "&Move");
  m_systemMenu.AppendMenu(MF_SEPARATOR);
  m_systemMenu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

void DialogWindow::ShowSystemMenu(const QPoint& globalPosition) {
  if (!m_hasSystemMenu) return;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("systemMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i < m_systemMenu.GetMenuItemCount(); ++i) {
    if (m_systemMenu.IsSeparator(i)) {
      menu->addSeparator();
      continue;
    }
    const QStringList parts = QString::fromStdString(m_systemMenu.GetMenuString(i)).split(QLatin1Char('\t'));
    QAction* action = menu->addAction(parts.front());
    if (parts.size() > 1) action->setShortcut(QKeySequence(parts.back()));
    const UINT id = m_systemMenu.GetMenuItemID(i);
    connect(action, &QAction::triggered, this, [this, id] {
      if (m_owner) m_owner->SendSysCommand(id, 0);
    });
  }
  menu->popup(globalPosition);
}

void DialogWindow::OpenMenuFromKeyboard() {
  QWidget* focus = focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    const QPoint at = edit->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
    QCoreApplication::sendEvent(edit, &event);
    return;
  }
  const QWidget* anchor = focus != nullptr ? focus : this;
  ShowSystemMenu(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void DialogWindow::paintEvent(QPaintEvent* event) {
  if (!m_owner) {
    QDialog::paintEvent(event);
    return;
  }
  m_painting = true;
  m_owner->OnPaint();
  m_painting = false;
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
  // A right-click on the dialog's own background opens its window menu.
  ShowSystemMenu(event->globalPos());
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  const DialogKeyAction action = m_owner ? ActionOf(*event) : DialogKeyAction::None;
  if (action == DialogKeyAction::Help) {
    m_owner->SendCommand(ID_HELP);
    return;
  }
  if (action == DialogKeyAction::Close) {
    m_owner->SendSysCommand(SC_CLOSE, 0);
    return;
  }
  // Enter presses the default button (or the push button that has the focus), Escape rejects.
  QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The close box is the close system command; the dialog decides what happens.
  event->ignore();
  if (m_owner) m_owner->SendSysCommand(SC_CLOSE, 0);
}

void DialogWindow::reject() {
  if (m_owner) m_owner->OnCancel();
}

}  // namespace platform

namespace platform {

// The system menu is drawn from the CMenu itself when it is shown: there is no other menu.
bool AppendToRealMenu(const CMenu&, UINT, UINT, const std::string&) { return true; }

}  // namespace platform
