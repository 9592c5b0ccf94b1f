#pragma once

// The log's file name, in the current folder: what is loaded, saved, backed up, rescued and
// named in the boxes.

namespace storage {

inline constexpr const char* kLogFileName = "diet.dat";

}  // namespace storage
