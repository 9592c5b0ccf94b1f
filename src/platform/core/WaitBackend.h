#pragma once

// What a backend defines for the small window of a save that waits for its turn
// (core/SaveWait.cpp).

#include <string>

namespace platform {

// Shows a small window with `text` and a close box, above everything of the program, which
// takes no input while it is up.
void ShowWaitWindow(const std::string& caption, const std::string& text);
// Handles what the system has queued (painting, the close box, a close request); false once
// the window has been closed by the user or by the program being asked to end.
bool PumpWaitWindow();
// Takes the window away, if it is up.
void HideWaitWindow();

}  // namespace platform
