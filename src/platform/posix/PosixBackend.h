#pragma once

// What a toolkit backend on a POSIX system defines for the POSIX services of posix/: a way to
// hear, on the toolkit's event loop, that a file descriptor has something to read.

#include <functional>

namespace platform {

// Calls `onReadable` from the event loop each time `fd` has data to read (or its writing end
// has been closed), until StopWatching(fd). One watch per descriptor.
void WatchReadable(int fd, std::function<void()> onReadable);
// No more calls for `fd`; safe from inside its own `onReadable`.
void StopWatching(int fd);

}  // namespace platform
