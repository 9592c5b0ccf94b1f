#pragma once

#include "cli/CommandParts.h"

namespace cli {

// The largest file the import reads, and the most rows it takes from one.
inline constexpr std::size_t kMaxImportBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxImportRows = 2'000'000;
// The longest value an imported cell may give: a measurement, with room for a note.
inline constexpr std::size_t kMaxImportValueBytes = 4096;

// `girthminder import FILE [--dry-run] [--replace] [--force]`: the entries of a CSV file into
// the log, with a kept backup of the log as it was.
int Import(Words& words, const Reporter& report);

}  // namespace cli
