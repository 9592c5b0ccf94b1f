#pragma once

// What a backend defines for the application object and the system's services
// (core/WinApp.cpp, core/Services.cpp).

#include <functional>
#include <string>

#include "platform/StartFolder.h"

namespace platform {

// Starts the toolkit for the program started as `programName`; no command-line argument
// reaches it. Returns the path of the executable file itself, or `programName` when the
// system cannot tell.
std::string StartToolkit(const char* programName);
// The application's title is known (AfxGetAppTitle): the toolkit may name the program by it.
void NameToolkitApplication(const std::string& title);
// Runs the event loop until the program's main window has ended it.
void RunEventLoop();
// What the system gave the process as its current folder, to be checked before any file is
// touched. False when the system never gives a process another folder than the one it was
// started in, so that there is nothing to check.
bool LookAtStartFolder(StartFolder& folder);
// Ends what StartToolkit started, after ExitInstance.
void StopToolkit();
// The toolkit for a test process, started once and kept for the whole process.
void StartToolkitForTests(const char* programName);

// The shell's "open" of a file name (relative to the current directory) or a web address;
// `onNoProgram` (may be empty) runs, now or from the event loop, when no program could open it.
void OpenWithShell(const std::string& target, const std::function<void()>& onNoProgram);
// The same open for a process that runs no event loop (the command line): waits a moment for
// the answer; false when no program could open it.
bool OpenWithShellNow(const std::string& target);
// The system's sockets, as the program asks for them; false when they cannot be started.
bool StartSockets();

}  // namespace platform
