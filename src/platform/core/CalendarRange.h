#pragma once

// The days a month calendar offers: every one has a four-digit year and a local midnight that
// can be computed on every system.

namespace platform {

struct CalendarDay {
  int year;
  int month;
  int day;
};

inline constexpr CalendarDay kFirstCalendarDay{1900, 1, 1};
inline constexpr CalendarDay kLastCalendarDay{9999, 12, 31};

// Whether the day exists and lies in the calendar's range.
bool IsOfferedDay(int year, int month, int day);

}  // namespace platform
