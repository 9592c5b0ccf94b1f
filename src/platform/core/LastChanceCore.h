#pragma once

// For a backend whose toolkit may end the process without exit() (a fatal error): runs the
// last-chance handler now, once; it does nothing the second time.

namespace platform {

void RunLastChance();

}  // namespace platform
