#pragma once

// The windows behind a dialog's controls, for the cases that only the Win32 backend has.

#include "DialogFixture.h"
#include "platform/win32/DialogWindow.h"

namespace testing_support {

HWND MainHandle(const CDialog& dialog);
HWND ControlHandle(const CDialog& dialog, int id);
// Everything in this thread's message queue, dispatched.
void PumpMessages();

}  // namespace testing_support
