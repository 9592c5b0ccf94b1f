#pragma once

// The day of a date as other trackers and spreadsheets write it, in the log's form
// (YYYY-MM-DD): "2024-03-01", "2024/03/01", "2024-03-01 07:30", "2024-03-01T07:30:00Z",
// "01.03.2024 07:30". The time of day is left out of the day; a date whose order of day and
// month cannot be told ("03/01/2024") or that no calendar has ("2024-02-31") is none.

#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct ImportDay {
  std::string day;        // YYYY-MM-DD
  std::string timeOfDay;  // what followed the date ("07:30"), to order the rows of one day
};

// The day of `text`, or nothing with `why` telling the user what is wrong with it.
std::optional<ImportDay> ReadImportDay(std::string_view text, std::string& why);

}  // namespace cli
