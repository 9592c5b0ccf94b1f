#pragma once

// diet.dat on disk, in the current folder: the one reading and the one safe save of the log.
// The window's LoadLog and SaveLog and the command line both go through these, so the log is
// read by one parser and written by one writer, with the same backups.

#include <cstdint>
#include <functional>
#include <string>

#include "log/MeasurementEntry.h"
#include "platform/files/TextFile.h"

namespace storage {

struct LogReadResult {
  // The log exists but could not be read whole (a read error, a line longer than the program
  // holds, no file on a disk, or an open refused): what was read must never replace it.
  bool unreadable = false;
  // The file held lines that the writer will not write back (LogParser::MetUnwritten) or text
  // after a Ctrl-Z: a save of it drops bytes, so its backup is a kept one.
  bool hadUnwritten = false;
  // Where a save would write (platform::SaveTargetOf) when it was read.
  std::string target;
};

// Reads diet.dat (created empty when missing, as the window does) and calls `commit` once per
// record, the file's first record first. Out of memory ends the reading: the records committed
// before stay, and the log counts as unreadable.
LogReadResult ReadLogFile(const std::function<void(const MeasurementEntry&)>& commit);

struct LogSaveOptions {
  std::int64_t now = 0;            // seconds since 1970 UTC: the backup's name and the pruning's clock
  bool keepBackupForGood = false;  // the version replaced is kept, never pruned (a kept backup)
  std::string target;              // LogReadResult::target of the reading this save follows
  // While another save in the folder runs (SaveOptions::whileWaiting); empty waits for it.
  std::function<bool(int waitedMilliseconds)> whileWaiting;
  std::string* backupMade = nullptr;  // SaveOptions::backupMade
};

// Writes the log safely over diet.dat with a backup of the version it replaces: `count`
// entries in file order, earliest first, `cell(i, field)` the text of entry i. On failure the
// file is as it was and `cause` is why (errno, ENOMEM when memory ran out).
bool SaveLogFile(std::size_t count, const std::function<std::string_view(std::size_t, int)>& cell,
                 const LogSaveOptions& options, int& cause);

}  // namespace storage
