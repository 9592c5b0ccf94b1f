#pragma once

// Rules of the dialogs that every backend follows when it makes a dialog's window, and what a
// backend calls in the core at the steps of a window's life.

class CDialog;

namespace platform {

// The window a dialog's window belongs to: its parent, or else the application's main window
// (as the classic framework makes it: centred on it, and the main window waits for it).
CDialog* OwnerOf(const CDialog& dialog);

// What StartDialogWindow tells the backend.
struct DialogStart {
  bool focusFirst;  // OnInitDialog's answer: the first control in the tab order takes the focus
  bool ended;       // EndDialog ran meanwhile: the window is not shown and no loop runs for it
};

// Called by the backend once the window and its controls exist, before it is shown (what the
// dialog manager's WM_INITDIALOG is): the dialog's icons go onto the window, OnInitDialog runs,
// and a modal dialog's test hook is scheduled.
DialogStart StartDialogWindow(CDialog& dialog);

// Called by the backend when the window is being destroyed, however that came about, while its
// controls still exist: the dialog's OnDestroy runs.
void DialogWindowDestroying(CDialog& dialog);

// The program is asked to end from outside (a signal, the desktop session ending): boxes and
// dialogs open above the main dialog are dismissed, and the main dialog is ended as Escape
// would end it (EndDialog(IDCANCEL)), so that it saves when its window goes. A save waiting for
// its turn stops waiting. Nothing when there is no main dialog.
void EndMainDialogFromOutside();

}  // namespace platform
