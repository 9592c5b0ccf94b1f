#pragma once

// The desktop's opener (xdg-open): how a POSIX desktop opens a file or an address with the
// program the user chose for it.

#include <functional>
#include <string>

namespace platform {

// The opener's executable as found on PATH (or, when PATH is not set, on the system's default
// path); empty when there is none.
std::string FindDesktopOpener();

// Runs `opener argument` as a child whose exit says whether a program took the argument: it
// fails when there is no browser or no program for the file's type, and then `onNoProgram`
// (may be empty) runs from the event loop, or at once when the child could not be started.
// The child is never waited for by the caller (with some desktops it lasts as long as the
// browser) and never ended by us; it keeps our standard output and error, and its input is a
// pipe that nothing is written to.
void RunDesktopOpener(const std::string& opener, const std::string& argument, std::function<void()> onNoProgram);

// The same start, for a process without an event loop: waits up to `waitMilliseconds` for the
// opener's end and tells whether a program took the argument (an opener still running has).
bool RunDesktopOpenerAndWait(const std::string& opener, const std::string& argument, int waitMilliseconds);

}  // namespace platform
