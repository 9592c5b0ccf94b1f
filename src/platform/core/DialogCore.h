#pragma once

// Rules of the dialogs that every backend follows when it makes a dialog's window.

class CDialog;

namespace platform {

// The window a dialog's window belongs to: its parent, or else the application's main window
// (as the classic framework makes it: centred on it, and the main window waits for it).
CDialog* OwnerOf(const CDialog& dialog);

}  // namespace platform
