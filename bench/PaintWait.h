#pragma once

// What log_figures needs from the system it runs on: a wall clock that a script's launch time
// can be compared with, and a wait until the main dialog has painted. qt/PaintWait.cpp and
// win32/PaintWait.cpp each define these; the build links the one of its backend.

class CDialog;

namespace bench {

// Seconds since 1970-01-01 by the realtime clock, as `date +%s%N` counts them.
double RealtimeSeconds();

// Called once the application object exists and before any window does.
void WatchPaints();

// A mark taken before a command, for WaitForRepaint: the paints seen so far.
int PaintsSoFar();

// Returns once the dialog, just made by DoModal, is shown with its list painted.
void WaitUntilShown(CDialog& dialog);

// Returns once what changed in the dialog since `paintsBefore` was taken is painted.
void WaitForRepaint(CDialog& dialog, int paintsBefore);

}  // namespace bench
