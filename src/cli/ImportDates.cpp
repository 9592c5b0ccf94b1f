/*
 * Reads one date cell into the log's YYYY-MM-DD day. It trims spaces and tells the form by fixed
 * positions: year first with a dash or slash, or day.month.year with dots. Any other date
 * containing a slash is refused as having an unclear order. It then requires the rest of the cell
 * to be a time of day, and checks that the day really exists. Each failure fills `why`, quoting at
 * most 32 characters of the cell.
 */
#include "cli/ImportDates.h"

#include <cstdint>

#include "platform/CivilDate.h"

namespace cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `count` digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // -1 covers both a run that passes the end and any non-digit, so the callers treat -1 as "no
  // number here".
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A time of day and zone after the date: empty, or a space or a T and then digits, colons,
// dots, a zone (Z, +01:00) and spaces.
bool IsTimeOfDay(std::string_view rest) {
  if (rest.empty()) return true;
  // A lone space or T with nothing after it is refused, so "2024-03-01T" is not a date.
  if ((rest[0] != ' ' && rest[0] != 'T') || rest.size() < 2) return false;
  for (const char c : rest.substr(1)) {
    if (!IsDigit(c) && c != ':' && c != '.' && c != '+' && c != '-' && c != 'Z' && c != ' ') return false;
  }
  return true;
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

std::optional<ImportDay> ReadImportDay(std::string_view text, std::string& why) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int year = -1;
  int month = -1;
  int day = -1;
  std::size_t end = 0;
  // Requiring text[7] to equal text[4] keeps the two separators alike, so "2024-03/01" is not read
  // this way. A non-digit month or day shows up later as -1.
  if (Digits(text, 0, 4) >= 0 && text.size() >= 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
    year = Digits(text, 0, 4);
    month = Digits(text, 5, 2);
    day = Digits(text, 8, 2);
    end = 10;
  } else if (text.size() >= 10 && text[2] == '.' && text[5] == '.') {
    day = Digits(text, 0, 2);
    month = Digits(text, 3, 2);
    year = Digits(text, 6, 4);
    end = 10;
  } else if (text.find('/') != std::string_view::npos && text.size() <= 32) {
    why = "the order of day and month in \"" + std::string(text) + "\" cannot be told; write it as YYYY-MM-DD";
    return std::nullopt;
  }
  if (text.empty()) {
    why = "it has no date";
    return std::nullopt;
  }
  const std::string shown = text.size() <= 32 ? std::string(text) : std::string(text.substr(0, 32)) + "...";
  if (year < 0 || month < 0 || day < 0 || !IsTimeOfDay(text.substr(end))) {
    why = "\"" + shown + "\" is not a date in a form read here (2024-03-01, 2024-03-01 07:30 or 01.03.2024)";
    return std::nullopt;
  }
  // The day count and back must give the same month and day, so a day the month lacks, such as
  // 2024-02-31, is refused together with a month outside 1 to 12.
  const platform::CivilDate back = platform::CivilFromDays(platform::DaysFromCivil(year, month, day));
  if (year < 1900 || month < 1 || month > 12 || back.month != month || back.day != day) {
    why = "there is no day " + shown.substr(0, end) + (year < 1900 ? " in the log's calendar" : " in the calendar");
    return std::nullopt;
  }
  ImportDay result;
  result.day = std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
  // The character at `end` is the space or T, which is skipped: "2024-03-01 07:30" keeps "07:30".
  if (end < text.size()) result.timeOfDay = std::string(text.substr(end + 1));
  return result;
}

}  // namespace cli
