/*
 * Tells whether a year, month and day name a real day inside the calendar's range.
 */
#include "platform/core/CalendarRange.h"

#include "platform/CivilDate.h"

namespace platform {

bool IsOfferedDay(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1) return false;
  const CivilDate date = CivilFromDays(DaysFromCivil(year, month, day));
  // An impossible day, such as February 30, comes back from the round trip as a different date.
  if (date.year != year || date.month != month || date.day != day) return false;  // no such day
  // Packs a date into an integer, with 1900-01-01 becoming 19000101, so integer order is date
  // order.
  const auto key = [](int y, int m, int d) { return (static_cast<long long>(y) * 100 + m) * 100 + d; };
  return key(year, month, day) >= key(kFirstCalendarDay.year, kFirstCalendarDay.month, kFirstCalendarDay.day) &&
         key(year, month, day) <= key(kLastCalendarDay.year, kLastCalendarDay.month, kLastCalendarDay.day);
}

}  // namespace platform
