#pragma once

// For a backend whose toolkit may end the process without exit() (a fatal error): runs the
// last-chance handler now, once; it does nothing the second time.

namespace platform {

void RunLastChance();
// Whether RunLastChance has been called since the last handler was set: the process is
// ending, and nothing may wait.
bool LastChanceHasRun();

}  // namespace platform
