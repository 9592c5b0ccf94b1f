#pragma once

// Why a save refused to replace its file, beyond the system's errno values: set in errno by
// SaveFile (TextFile.h) and described to the user with the others (storage/format/SaveFailure.h).

namespace platform {

// The target is a symbolic link, a file with other hard links, or another user's file, and the
// save was asked to replace only a plain file of the user's own.
inline constexpr int kErrorNotOwnFile = 10001;
// The path now leads, through a link, to another file than when the file was read.
inline constexpr int kErrorTargetMoved = 10002;

}  // namespace platform
