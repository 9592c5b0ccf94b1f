#include "storage/store/LogStore.h"

#include <cerrno>
#include <new>

#include "storage/format/LogFileName.h"
#include "storage/format/LogFormat.h"

namespace storage {

LogReadResult ReadLogFile(const std::function<void(const MeasurementEntry&)>& commit) {
  LogReadResult result;
  LogParser parser(commit);
  bool cutShort = false;
  result.target = platform::SaveTargetOf(kLogFileName);
  platform::TextReadStatus status = platform::TextReadStatus::ReadError;
  try {
    // A line longer than the program holds ends the reading there (TooLong).
    status = platform::ReadTextFileInPieces(
        kLogFileName, [&parser](std::string_view text) { return parser.Feed(text); }, &cutShort);
    parser.Finish();
  } catch (const std::bad_alloc&) {
    status = platform::TextReadStatus::ReadError;
  }
  // What a save will leave out: lines the parser does not keep, and a Ctrl-Z with whatever
  // follows it.
  result.hadUnwritten = parser.MetUnwritten() || cutShort;
  // A file that made the read wait is no log on a disk either.
  result.unreadable = status == platform::TextReadStatus::ReadError || status == platform::TextReadStatus::WouldWait ||
                      status == platform::TextReadStatus::TooLong ||
                      (status == platform::TextReadStatus::OpenFailed && platform::FileExists(kLogFileName));
  return result;
}

bool SaveLogFile(std::size_t count, const std::function<std::string_view(std::size_t, int)>& cell,
                 const LogSaveOptions& options, int& cause) {
  platform::SaveOptions save;
  save.keepBackup = true;
  save.now = options.now;
  save.dropsOldBytes = options.keepBackupForGood;
  save.expectedTarget = options.target;
  save.whileWaiting = options.whileWaiting;
  save.backupMade = options.backupMade;
  try {
    errno = 0;
    const bool saved = platform::SaveFile(
        kLogFileName, [count, &cell](const platform::ByteWriter& write) { return WriteLog(count, cell, write); }, save);
    cause = errno;
    return saved;
  } catch (const std::bad_alloc&) {
    cause = ENOMEM;
    return false;
  }
}

}  // namespace storage
