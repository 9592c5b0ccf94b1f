#pragma once

namespace platform {

// Ending the program from outside in the ordinary ways (SIGTERM, SIGINT, SIGHUP, SIGQUIT, the
// desktop session ending) ends the main dialog as Escape does, so that it saves
// (EndMainDialogFromOutside; the signals through posix/EndSignals.h). Also: SIGXFSZ and SIGPIPE
// are ignored, and the last-chance handler (LastChance.h) runs when the process ends by the
// toolkit's own exit or fatal error.
void InstallCloseRequests();

}  // namespace platform
