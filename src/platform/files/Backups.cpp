/*
 * Names backups and rescue files with fixed-width UTC time stamps, reads those names back, and
 * chooses which backups pruning removes. TimeStamp and StampedName build a name from seconds and a
 * sequence number. ParseStampedName accepts only a name of exactly that shape for the given file
 * and suffix and recovers its time. BackupsToRemove takes parsed StampedFiles, sorts them newest
 * first and keeps the newest ten and each recent day's newest.
 */
#include "platform/files/Backups.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/CivilDate.h"

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Reads `count` digits at `pos`; false if any is not a digit.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  // `value` is reset first, so on failure it holds only the digits read so far.
  value = 0;
  // Checked before indexing, so a short text fails instead of reading past its end.
  if (pos + count > text.size()) return false;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// 4+1+2+1+2 for the date, 1 for 'T', 6 for the time, then 'Z', '-' and 2 sequence digits.
constexpr std::size_t kStampLength = 21;  // 2026-12-11T081500Z-00

}  // namespace

std::string TimeStamp(std::int64_t seconds, int sequence) {
  // FloorDiv rounds toward minus infinity, so a time before 1970 still gets inDay in 0..86399: for
  // -1, days is -1 and inDay is 86399, which prints 1969-12-31T235959Z.
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t inDay = seconds - days * kSecondsPerDay;
  const CivilDate date = CivilFromDays(days);
  const std::int64_t year = std::clamp<std::int64_t>(date.year, 0, 9999);  // four digits, so that names sort
  // Clamping keeps the sequence to two digits, so every stamp keeps kStampLength characters.
  sequence = std::clamp(sequence, 0, kMaxStampSequence);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d%02d%02dZ-%02d", static_cast<int>(year), date.month, date.day,
                static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60),
                sequence);
  return text;
}

std::string StampedName(std::string_view fileName, std::int64_t seconds, int sequence, std::string_view suffix) {
  std::string name(fileName);
  name += '.';
  name += TimeStamp(seconds, sequence);
  name += suffix;
  return name;
}

std::optional<StampedFile> ParseStampedName(std::string_view fileName, std::string_view candidate,
                                            std::string_view suffix) {
  // The length check comes first, so the substr and index calls below stay in range. For
  // "diet.dat" and ".bak" only a 34-character name can match (8 + 1 + 21 + 4).
  if (candidate.size() != fileName.size() + 1 + kStampLength + suffix.size()) return std::nullopt;
  if (candidate.substr(0, fileName.size()) != fileName || candidate[fileName.size()] != '.') return std::nullopt;
  if (candidate.substr(candidate.size() - suffix.size()) != suffix) return std::nullopt;
  const std::string_view stamp = candidate.substr(fileName.size() + 1, kStampLength);
  int year, month, day, hour, minute, second, sequence;
  if (!Digits(stamp, 0, 4, year) || stamp[4] != '-' || !Digits(stamp, 5, 2, month) || stamp[7] != '-' ||
      !Digits(stamp, 8, 2, day) || stamp[10] != 'T' || !Digits(stamp, 11, 2, hour) || !Digits(stamp, 13, 2, minute) ||
      !Digits(stamp, 15, 2, second) || stamp[17] != 'Z' || stamp[18] != '-' || !Digits(stamp, 19, 2, sequence))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  StampedFile file;
  file.name = std::string(candidate);
  file.seconds =
      DaysFromCivil(year, month, day) * kSecondsPerDay + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  file.sequence = sequence;
  return file;
}

std::vector<std::string> BackupsToRemove(std::vector<StampedFile> backups, std::int64_t now) {
  // Any backup more than ten minutes ahead of `now` stops all pruning.
  const bool clockWentBack = std::any_of(backups.begin(), backups.end(), [now](const StampedFile& backup) {
    return backup.seconds > now && backup.seconds - now > kClockSlackSeconds;
  });
  if (clockWentBack) return {};
  // Newest first. Ties fall back to the sequence, then the name, so the order is fixed for equal
  // times.
  std::sort(backups.begin(), backups.end(), [](const StampedFile& a, const StampedFile& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    return a.name > b.name;
  });
  std::set<std::int64_t> daysKept;
  std::vector<std::string> removed;
  for (std::size_t i = 0; i < backups.size(); ++i) {
    const std::int64_t day = FloorDiv(backups[i].seconds, kSecondsPerDay);
    // Newest first: the first backup met of a day is that day's newest, and the days are met
    // latest first.
    const bool newestOfRecentDay =
        daysKept.size() < static_cast<std::size_t>(kBackupDaysKept) && daysKept.insert(day).second;
    // Example with twelve backups on one day: indexes 0 to 9 are kept by position, index 0 also
    // records the day, and the last two are removed.
    if (i < static_cast<std::size_t>(kBackupsKeptNewest) || newestOfRecentDay) continue;
    removed.push_back(backups[i].name);
  }
  return removed;
}

}  // namespace platform
