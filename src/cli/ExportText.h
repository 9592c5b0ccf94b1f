#pragma once

// The log as CSV (RFC 4180: fields separated by commas, a field quoted when it holds a comma,
// a quote, CR or LF, quotes inside doubled, each record ended by CR LF) or as JSON, with a
// header naming the columns. The values are the texts exactly as typed. Pure code.

#include <string>

#include "log/MeasurementEntry.h"

namespace cli {

// "Date,Weight,Chest,Neck,Arm,Leg,Waist" and CR LF.
std::string CsvHeader();
// One entry's record, CR LF included.
std::string CsvRecord(const std::array<std::string_view, kFieldCount>& entry);

// The JSON text is an array of objects, one per entry, whose keys are the columns' headings in
// lower case ("date", "weight", ...) and whose values are strings. JsonOpen, then each entry's
// JsonObject (`first` for the first), then JsonClose.
std::string JsonOpen();
std::string JsonObject(const std::array<std::string_view, kFieldCount>& entry, bool first);
std::string JsonClose(bool empty);

}  // namespace cli
