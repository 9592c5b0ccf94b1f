#pragma once

// What a backend defines for the dialogs: their windows' life, painting, the data exchange and
// their services (core/Dialog.cpp, core/DataExchange.cpp, core/Services.cpp). Each backend has
// its own DialogWindow and ListView; the core reaches them only through these functions, chosen
// at link time. The core keeps the dialog's state (ended, its result, modal or not, its icons)
// and calls back into core/DialogCore.h at the steps of the window's life.

#include <string>

#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/TestSeams.h"

class CListCtrl;
class CMonthCalCtrl;

namespace platform {

class DialogWindow;
class ListView;

// The window's life. The core owns the window object from NewDialogWindow to
// DeleteDialogWindow; the system window it stands for lives from Create/RunModal to its
// destruction.
// A window object for `dialog`, owned by `owner` (null: by no window). No system window yet.
DialogWindow* NewDialogWindow(CDialog& dialog, DialogWindow* owner);
// Frees the object, and its system window if that still exists, without calling back.
void DeleteDialogWindow(DialogWindow* window);
// Makes the system window and its controls from the dialog's template, calls StartDialogWindow
// once, and shows it unless that says the dialog has ended. False when no window could be made.
bool CreateDialogWindow(DialogWindow& window);
// The same for a modal run: then the window takes the input of its owner and of the program's
// other windows, and the call returns only once QuitModalLoop ended the run (at once when the
// dialog ended during its start). The backend may destroy the window before it returns (with
// DialogWindowDestroying); else the core destroys it with DestroyDialogWindow. False when no
// window could be made.
bool RunModalDialogWindow(DialogWindow& window);
// Ends the modal run of the window with `result`; nothing when no run goes on yet.
void QuitModalLoop(DialogWindow& window, int result);
// Destroys the system window: hides it, calls DialogWindowDestroying while the controls still
// exist, then lets go of them (attached controls are detached). May be called from inside one
// of the window's own handlers.
void DestroyDialogWindow(DialogWindow& window);
// Whether the system window exists and has not been destroyed.
bool HasSystemWindow(const DialogWindow& window);
// Runs RunModalHook(dialog) once the window's modal loop handles events.
void ScheduleModalHook(DialogWindow& window);
// Dismisses the boxes and dialogs open above `window` (the main window ended from outside), as
// Escape would, or leaves them to go with it when it is destroyed.
void DismissWindowsAbove(DialogWindow& window);

// The window's look.
// Sets the icon of the title bar (small) or of the task switcher (big).
void ApplyIcon(DialogWindow& window, HICON icon, bool bigIcon);
bool IsIconic(const DialogWindow& window);  // minimised
CRect ClientRect(const DialogWindow& window);
// The system's own handling of a system command (move, the window menu's items). False when
// the system leaves it to the dialog; close then cancels the dialog.
bool DefaultSysCommand(DialogWindow& window, UINT id, LPARAM lParam);

// Painting, inside the dialog's OnPaint only (elsewhere these do nothing).
void BeginPaint(DialogWindow& window);
void EndPaint(DialogWindow& window);
// The dialog's normal look is painted as if OnPaint had not been there.
void DefaultPaint(DialogWindow& window);
// The background of a minimised window's icon, as the system erases it.
void EraseIconBackground(DialogWindow& window);
void DrawIcon(DialogWindow& window, int x, int y, HICON icon);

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
