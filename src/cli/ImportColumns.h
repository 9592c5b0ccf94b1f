#pragma once

// Which column of a CSV file's header gives the date and which gives each measurement, in the
// shapes the command line imports: Girthminder's own export, the report's CSV download, an
// openScale export, and any CSV whose header names a date and some measurements in common
// spellings and units (the table in ImportColumns.cpp).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "log/MeasurementEntry.h"

namespace cli {

enum class ImportShape {
  OwnExport,  // the log as the export writes it: every text as it was typed, newest first
  ReportCsv,  // the report's download: an ISO date, and each value as typed beside its number
  OpenScale,  // openScale's export: a date and time, 0 for "not measured"
  Plain,      // a spreadsheet's or another tracker's CSV (wger's weight export among them)
};

struct ImportColumns {
  ImportShape shape = ImportShape::Plain;
  // The column of each field (kDate: the date), -1 where the file has none.
  std::array<int, kFieldCount> column{-1, -1, -1, -1, -1, -1, -1};
  // The report's download: the date as typed, for a row whose ISO date is empty.
  int dateAsTyped = -1;
  // What a bare number of the column is written with in the log: " lb" for a column in
  // pounds, so that the report does not read it as kilograms; empty for kg and cm.
  std::array<std::string_view, kFieldCount> unit{};
  // The header's names, as written, for the messages.
  std::vector<std::string> names;
};

// The columns of the file whose header is `header`. Empty `why` when they can be used;
// otherwise why not (no date column, no measurement).
ImportColumns FindImportColumns(const std::vector<std::string>& header, std::string& why);

// "an openScale export", ...: how the messages name the shape.
std::string_view ShapeName(ImportShape shape);

}  // namespace cli
