// The dialog's controls as the platform core reaches them (core/DialogBackend.h), over Win32.

#include "platform/core/DialogBackend.h"
#include "platform/files/win32/WideText.h"
#include "platform/win32/DialogWindow.h"
#include "platform/win32/ListView.h"
#include "platform/win32/Services.h"

namespace platform {

bool HasEdit(const DialogWindow& window, int id) { return window.HasEdit(id); }
std::string EditBytes(const DialogWindow& window, int id) { return window.EditBytes(id); }
void SetEditBytes(DialogWindow& window, int id, const std::string& bytes) { window.SetEditBytes(id, bytes); }

void FocusControl(DialogWindow& window, int id) {
  // Control returns null when the window is gone or the id is -1, and no focus change is made
  // then.
  if (const HWND control = window.Control(id)) SetFocus(control);
}

ListView* ListOf(const DialogWindow& window, int id) { return window.List(id); }

bool IsCalendar(const DialogWindow& window, int id) { return window.IsCalendar(id); }

bool CalendarDay(const DialogWindow& window, int id, int* year, int* month, int* day) {
  if (!window.IsCalendar(id)) return false;
  SYSTEMTIME selected{};
  // MCM_GETCURSEL returns zero on failure. The outputs are written only on success.
  if (!SendMessageW(window.Control(id), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected))) return false;
  *year = selected.wYear;
  *month = selected.wMonth;
  *day = selected.wDay;
  return true;
}

bool SetCalendarDay(DialogWindow& window, int id, int year, int month, int day) {
  if (!window.IsCalendar(id)) return false;
  SYSTEMTIME selected{};
  // The values are narrowed to WORD without any check here. MCM_SETCURSEL reports success with a
  // nonzero result.
  selected.wYear = static_cast<WORD>(year);
  selected.wMonth = static_cast<WORD>(month);
  selected.wDay = static_cast<WORD>(day);
  return SendMessageW(window.Control(id), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected)) != 0;
}

void RememberAttached(DialogWindow& window, CListCtrl* list) { window.Attached().Remember(list); }
void RememberAttached(DialogWindow& window, CMonthCalCtrl* calendar) { window.Attached().Remember(calendar); }

CMenu* SystemMenuOf(DialogWindow& window) { return window.SystemMenu(); }
void RevertSystemMenu(DialogWindow& window) { window.RevertSystemMenu(); }

int ShowSystemMessageBox(const MessageBoxCall& call, DialogWindow* owner) {
  const std::wstring text = DisplayWide(call.text);
  const std::wstring caption = DisplayWide(call.caption);
  // With no owner, the box has no owner window. MessageBoxW returns the chosen button's id, or 0
  // on failure.
  return MessageBoxW(owner ? owner->Handle() : nullptr, text.c_str(), caption.c_str(), call.type);
}

}  // namespace platform
