#pragma once

// Every step of a safe save that a fault can make fail (the folder's lock is not one: a lock
// that cannot be had never fails a save), and the names of all steps (the text read's too) for
// messages.

#include <array>
#include <cstddef>

#include "platform/files/FileFaults.h"

namespace testing_support {

inline constexpr std::array kAllOps = {platform::FileOp::Open,   platform::FileOp::Write,  platform::FileOp::Sync,
                                       platform::FileOp::Close,  platform::FileOp::Rename, platform::FileOp::SyncDir,
                                       platform::FileOp::Backup, platform::FileOp::Hold};

// How many kinds of step there are, the text read's included: the size of a table indexed by
// FileOp (Lock is the last of them).
inline constexpr std::size_t kOpCount = static_cast<std::size_t>(platform::FileOp::Lock) + 1;

inline const char* Name(platform::FileOp op) {
  using platform::FileOp;
  switch (op) {
    case FileOp::Open:
      return "Open";
    case FileOp::Write:
      return "Write";
    case FileOp::Sync:
      return "Sync";
    case FileOp::Close:
      return "Close";
    case FileOp::Rename:
      return "Rename";
    case FileOp::SyncDir:
      return "SyncDir";
    case FileOp::Backup:
      return "Backup";
    case FileOp::Read:
      return "Read";
    case FileOp::Hold:
      return "Hold";
    case FileOp::Lock:
      return "Lock";
  }
  return "?";
}

}  // namespace testing_support
