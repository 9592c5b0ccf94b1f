// The clock and the paint wait of log_figures on the Win32 backend: RedrawWindow paints
// whatever waits to be painted, in the dialog and every control, before it returns.

#include "../PaintWait.h"

#include "platform/Dialog.h"
#include "platform/win32/DialogWindow.h"

namespace {

void PaintNow(CDialog& dialog) {
  RedrawWindow(dialog.Window()->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

namespace bench {

double RealtimeSeconds() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const auto ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<double>(ticks - 116444736000000000ULL) * 1e-7;  // 100 ns since 1601 -> s since 1970
}

// Nothing to set up: a paint is forced rather than waited for.
void WatchPaints() {}

int PaintsSoFar() { return 0; }

// The hook can run before the modal dialog box shows itself, which it does once its message
// queue is first empty: show it here, then paint.
void WaitUntilShown(CDialog& dialog) {
  ShowWindow(dialog.Window()->Handle(), SW_SHOW);
  PaintNow(dialog);
}

void WaitForRepaint(CDialog& dialog, int /*paintsBefore*/) { PaintNow(dialog); }

}  // namespace bench
