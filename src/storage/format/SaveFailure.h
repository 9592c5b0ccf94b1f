#pragma once

// Why a save of diet.dat failed, in plain words for the user, and what to do about it. The
// cause is the errno of the failed save (the same on every system: the Win32 file backend maps
// its codes to errno), or kLogNotReadAtStart.

#include <string>
#include <string_view>

#include "storage/format/LogFileName.h"

namespace storage {

// The log existed at start-up but could not be read, so the save did not replace it.
inline constexpr int kLogNotReadAtStart = -1;

struct SaveFailureText {
  std::string why;   // what went wrong, to follow "diet.dat was not saved: "
  std::string what;  // a sentence: what the user can do about it; may be empty
};

// `fileName` is the file the save was for, as the texts name it.
SaveFailureText DescribeSaveFailure(int cause, std::string_view fileName = kLogFileName);

}  // namespace storage
