#pragma once

// Internal to the platform layer on Windows: the end of the session.

#include "platform/WindowsHeaders.h"

namespace platform {

// The session is ending and the process may end as soon as the message returns: boxes open
// above the main dialog are dismissed and the main dialog is ended and destroyed now, so that
// its OnDestroy saves the log. When the main dialog is already being destroyed (its save has
// run and its boxes are up), the process ends at once.
void EndSessionNow();

}  // namespace platform
