#pragma once

// Internal to the platform layer on Windows: the end of the session.

#include <string>
#include <string_view>

#include "platform/WindowsHeaders.h"

namespace platform {

// The program's bytes as the controls show them (core/DisplayText.h). File names go through
// WideFromBytes instead: they are the system's own text.
std::wstring DisplayWide(std::string_view bytes);

// The session is ending and the process may end as soon as the message returns: boxes open
// above the main dialog are dismissed and the main dialog is ended and destroyed now, so that
// its OnDestroy saves the log. When the main dialog is already being destroyed (its save has
// run and its boxes are up), the process ends at once.
void EndSessionNow();

}  // namespace platform
