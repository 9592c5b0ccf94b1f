#pragma once

namespace platform {

// Ending the program from outside by a signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT) ends the main
// dialog as Escape does, from the event loop, so that it saves (EndMainDialogFromOutside).
// SIGXFSZ and SIGPIPE are ignored, so that a file size limit or a reader gone from a pipe fails
// a write instead of ending the process. False when the signals could not be routed to the
// event loop (no pipe could be made): they then keep their default action.
bool InstallEndSignals();

}  // namespace platform
