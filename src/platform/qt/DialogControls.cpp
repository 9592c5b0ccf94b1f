// The dialog's controls as the platform core reaches them (core/DialogBackend.h), over Qt.

#include <QApplication>
#include <QCalendarWidget>

#include "platform/core/DialogBackend.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ListView.h"
#include "platform/qt/MessageBoxWindow.h"

namespace platform {

// False both for an unknown id and for a control that is not a ByteEdit.
bool HasEdit(const DialogWindow& window, int id) { return window.Edit(id) != nullptr; }

// Empty both when the edit is missing and when it holds nothing; callers cannot tell the two
// apart.
std::string EditBytes(const DialogWindow& window, int id) {
  const ByteEdit* edit = window.Edit(id);
  return edit ? edit->Bytes() : std::string{};
}

// Does nothing when the id names no edit.
void SetEditBytes(DialogWindow& window, int id, const std::string& bytes) {
  if (ByteEdit* edit = window.Edit(id)) edit->SetBytes(bytes);
}

void FocusControl(DialogWindow& window, int id) {
  if (QWidget* control = window.Control(id)) control->setFocus();
}

ListView* ListOf(const DialogWindow& window, int id) { return window.List(id); }

bool IsCalendar(const DialogWindow& window, int id) { return window.Calendar(id) != nullptr; }

// On false the three outputs are left untouched: no calendar, or nothing selected.
bool CalendarDay(const DialogWindow& window, int id, int* year, int* month, int* day) {
  const QCalendarWidget* calendar = window.Calendar(id);
  if (!calendar || !calendar->selectedDate().isValid()) return false;
  const QDate date = calendar->selectedDate();
  *year = date.year();
  *month = date.month();
  *day = date.day();
  return true;
}

// True means only that a calendar exists; whether it took the given day is up to QCalendarWidget
// and its date range.
bool SetCalendarDay(DialogWindow& window, int id, int year, int month, int day) {
  QCalendarWidget* calendar = window.Calendar(id);
  if (!calendar) return false;
  calendar->setSelectedDate(QDate(year, month, day));
  return true;
}

void RememberAttached(DialogWindow& window, CListCtrl* list) { window.Attached().Remember(list); }
void RememberAttached(DialogWindow& window, CMonthCalCtrl* calendar) { window.Attached().Remember(calendar); }

// Null when the template gave the dialog no system menu.
CMenu* SystemMenuOf(DialogWindow& window) { return window.SystemMenu(); }
void RevertSystemMenu(DialogWindow& window) { window.ResetSystemMenu(); }

// Without an owner the box sits over the active window, or stands alone when there is none.
int ShowSystemMessageBox(const MessageBoxCall& call, DialogWindow* owner) {
  MessageBoxWindow box(call, owner ? owner : QApplication::activeWindow());
  return box.Run();
}

}  // namespace platform
