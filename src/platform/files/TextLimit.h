#pragma once

// The most text the program holds as one piece: one line of the log, one template. A file
// that holds more in one piece (a log of gigabytes on one line) is read only up to this bound:
// the reading stops there, and the file counts as one that could not be read, so that no file
// costs more than this in memory or in time. A line of any real log is far shorter.

#include <cstddef>

namespace platform {

inline constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;  // 256 MiB

}  // namespace platform
