#pragma once

// The names and the pruning of the log's backups and rescue files, as pure code: no system
// call, no Qt. The file backends make, list and remove the files.
//
// A backup of diet.dat is "diet.dat.2026-12-11T081500Z-00.bak": the time of the save that
// replaced that version, in UTC, then a two-digit number that tells apart saves within the same
// second (-00 for the first). Every part has a fixed width, so that the names sort by time in
// any listing. A rescue file has the same form with ".rescue" for ".bak". A backup that holds
// bytes the save left out of the new file (lines the program does not read) ends in ".kept.bak"
// instead, and pruning never removes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kBackupsKeptNewest = 10;  // the newest backups, whatever their age
inline constexpr int kBackupDaysKept = 30;     // and the newest of each of the 30 latest days with a backup
inline constexpr int kMaxStampSequence = 99;   // saves within one second
// A backup dated later than this after the clock's now says that the clock is wrong (or was
// when that backup was made); two programs saving at once may be a few seconds apart.
inline constexpr std::int64_t kClockSlackSeconds = 600;

inline constexpr std::string_view kBackupSuffix = ".bak";
inline constexpr std::string_view kRescueSuffix = ".rescue";
inline constexpr std::string_view kKeptBackupSuffix = ".kept.bak";

// "2026-12-11T081500Z-00" for `seconds` since 1970-01-01 00:00:00 UTC and a sequence number.
std::string TimeStamp(std::int64_t seconds, int sequence);

// "<fileName>.<stamp><suffix>".
std::string StampedName(std::string_view fileName, std::int64_t seconds, int sequence, std::string_view suffix);

struct StampedFile {
  std::string name;
  std::int64_t seconds = 0;
  int sequence = 0;
};

// The time and number in a name made by StampedName for this file and suffix; nothing for any
// other name.
std::optional<StampedFile> ParseStampedName(std::string_view fileName, std::string_view candidate,
                                            std::string_view suffix);

// Of the backups given (in any order), those that pruning removes at the time `now`: all but
// the kBackupsKeptNewest newest, and the newest of each of the kBackupDaysKept latest UTC days
// that have a backup. Backups are ordered by their names, as the saves made them. The days
// counted are those of the saves, not of the calendar, so that a clock ahead by a year turns
// no backup into an old one: every removal needs ten later backups and thirty later days
// with a save. Nothing at all is removed while any backup is dated more than
// kClockSlackSeconds after `now`: the clock went back, and the order of the names no longer
// tells the order of the saves. Returned newest first.
std::vector<std::string> BackupsToRemove(std::vector<StampedFile> backups, std::int64_t now);

}  // namespace platform
