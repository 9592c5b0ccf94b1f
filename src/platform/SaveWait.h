#pragma once

// A save that waits for its turn behind another Girthminder's save in the same folder
// (SaveOptions::whileWaiting in files/TextFile.h) waits in view of the user: after a second a
// small window says what it waits for, and the program's windows keep being painted.

#include <string>

namespace platform {

// Called while the save of `fileName` waits, with the milliseconds waited so far (0 on the
// first call of a wait). False once the program has been asked to end since the wait began
// (a signal, the session ending, the display lost) or the user has closed the small window:
// the save then stops waiting.
bool KeepWaitingForOtherSave(const std::string& fileName, int waitedMilliseconds);
// The wait is over: the small window goes.
void EndWaitForOtherSave();

// The program has been asked to end from outside (a signal, the session ending). Safe to call
// from any thread. Once the process is ending (its last chance runs), no wait goes on either.
void NoteEndRequested();

}  // namespace platform
