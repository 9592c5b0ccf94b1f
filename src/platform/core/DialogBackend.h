#pragma once

// What a backend defines for the dialogs' data exchange and their services (core/Dialog.cpp,
// core/DataExchange.cpp, core/Services.cpp). Each backend has its own DialogWindow and
// ListView; the core reaches them only through these functions, chosen at link time.

#include <string>

#include "platform/Menu.h"
#include "platform/TestSeams.h"

class CListCtrl;
class CMonthCalCtrl;

namespace platform {

class DialogWindow;
class ListView;

// Edits: their exchange is byte-exact (EditBytesCache.h).
bool HasEdit(const DialogWindow& window, int id);
std::string EditBytes(const DialogWindow& window, int id);
void SetEditBytes(DialogWindow& window, int id, const std::string& bytes);
void FocusControl(DialogWindow& window, int id);

// The report list with that id, or null.
ListView* ListOf(const DialogWindow& window, int id);

// Month calendars: the selected day; false when there is no calendar or no day selected.
bool IsCalendar(const DialogWindow& window, int id);
bool CalendarDay(const DialogWindow& window, int id, int* year, int* month, int* day);
// Selects the day as the control itself does when it is given one; the calendar offers the
// days of CalendarRange.h.
bool SetCalendarDay(DialogWindow& window, int id, int year, int month, int day);

// Controls attached to the window let go of it when it is destroyed.
void RememberAttached(DialogWindow& window, CListCtrl* list);
void RememberAttached(DialogWindow& window, CMonthCalCtrl* calendar);

// The window's system menu, kept by the window; null when it has none.
CMenu* SystemMenuOf(DialogWindow& window);
void RevertSystemMenu(DialogWindow& window);

// The system's own message box over `owner` (null: the active window). Only called while no
// test hook answers.
int ShowSystemMessageBox(const MessageBoxCall& call, DialogWindow* owner);

}  // namespace platform
