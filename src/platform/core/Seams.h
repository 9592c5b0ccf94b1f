#pragma once

// The services behind the test seams (TestSeams.h), for the backends: each asks here before it
// does the real thing.

#include "platform/TestSeams.h"

class CDialog;

namespace platform {

class DialogWindow;

// A box: the test hook's answer when one is set, else the system's box over `owner`.
int ShowMessageBox(const MessageBoxCall& call, DialogWindow* owner);
bool HasModalHook();
void RunModalHook(CDialog& dialog);
void RecordDrawnIcon(int x, int y, const void* icon);

}  // namespace platform
