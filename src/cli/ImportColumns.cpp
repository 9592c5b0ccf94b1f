#include "cli/ImportColumns.h"

#include <algorithm>

namespace cli {

namespace {

// The names a header may give each field, after NormalName: lower case, words split by one
// space, the unit taken off. The table of accepted names in docs/command-line.md is this table.
struct NameRow {
  Field field;
  std::array<std::string_view, 12> names;
};

constexpr std::array<NameRow, kFieldCount> kNames{{
    {kDate, {"date", "datetime", "date time", "day", "timestamp", "time stamp", "datum", "fecha", "data", "jour"}},
    {kWeight,
     {"weight", "body weight", "bodyweight", "mass", "body mass", "gewicht", "k\xC3\xB6rpergewicht", "poids", "peso"}},
    {kChest,
     {"chest", "bust", "chest circumference", "brust", "brustumfang", "poitrine", "tour de poitrine", "pecho",
      "torace"}},
    {kNeck, {"neck", "neck circumference", "hals", "halsumfang", "cou", "tour de cou", "cuello", "collo"}},
    {kArm,
     {"arm", "arms", "biceps", "bicep", "upper arm", "arm circumference", "oberarm", "oberarmumfang", "bras",
      "tour de bras", "brazo", "braccio"}},
    {kLeg,
     {"leg", "legs", "thigh", "thighs", "thigh circumference", "oberschenkel", "oberschenkelumfang", "cuisse",
      "tour de cuisse", "muslo", "pierna", "coscia"}},
    {kWaist,
     {"waist", "waistline", "waist circumference", "taille", "taillenumfang", "bauchumfang", "tour de taille",
      "cintura", "vita"}},
}};

struct UnitRow {
  std::string_view name;
  bool forWeight;         // a unit of weight; otherwise one of length
  std::string_view mark;  // what a bare number is written with
};

constexpr std::array<UnitRow, 9> kUnits{{
    {"kg", true, ""},
    {"kgs", true, ""},
    {"lb", true, " lb"},
    {"lbs", true, " lb"},
    {"st", true, " st"},
    {"cm", false, ""},
    {"in", false, " in"},
    {"inch", false, " in"},
    {"inches", false, " in"},
}};

struct Name {
  std::string words;     // lower case, one space between words
  std::string unit;      // "kg" of "Weight (kg)" or "weight_kg"; empty when none
  bool asTyped = false;  // "Weight as typed"
};

bool IsUnit(std::string_view word) {
  return std::any_of(kUnits.begin(), kUnits.end(), [word](const UnitRow& row) { return row.name == word; });
}

Name NormalName(std::string_view written) {
  std::string text;
  for (const char c : written) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    text += lower == '_' || lower == '-' || lower == '.' || lower == '\t' ? ' ' : lower;
  }
  Name name;
  // A unit in brackets at the end: "Weight (kg)", "waist [cm]".
  const std::size_t open = text.find_last_of("([");
  if (open != std::string::npos && (text.back() == ')' || text.back() == ']')) {
    name.unit = text.substr(open + 1, text.size() - open - 2);
    name.unit.erase(std::remove(name.unit.begin(), name.unit.end(), ' '), name.unit.end());
    text.erase(open);
  }
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  // A unit as the last word: "weight_kg", "Waist cm".
  if (name.unit.empty() && words.size() > 1 && IsUnit(words.back())) {
    name.unit = words.back();
    words.pop_back();
  }
  if (words.size() > 2 && words[words.size() - 2] == "as" && words.back() == "typed") {
    name.asTyped = true;
    words.resize(words.size() - 2);
  }
  for (const std::string& each : words) name.words += (name.words.empty() ? "" : " ") + each;
  return name;
}

// The field a name gives, or -1.
int FieldOfName(const std::string& words) {
  if (words.empty()) return -1;
  for (const NameRow& row : kNames) {
    if (std::find(row.names.begin(), row.names.end(), words) != row.names.end()) return row.field;
  }
  return -1;
}

// The unit row of `unit` for `field`; nullptr when the field cannot be in it.
const UnitRow* UnitFor(int field, const std::string& unit) {
  for (const UnitRow& row : kUnits) {
    if (row.name == unit && row.forWeight == (field == kWeight)) return &row;
  }
  return nullptr;
}

bool IsOwnExport(const std::vector<std::string>& header) {
  if (header.size() != kFieldCount) return false;
  for (int field = 0; field < kFieldCount; ++field) {
    if (header[field] != kFields[field].heading) return false;
  }
  return true;
}

}  // namespace

std::string_view ShapeName(ImportShape shape) {
  switch (shape) {
    case ImportShape::OwnExport:
      return "Girthminder's own export";
    case ImportShape::ReportCsv:
      return "the report's CSV download";
    case ImportShape::OpenScale:
      return "an openScale export";
    case ImportShape::Plain:
      break;
  }
  return "a CSV file";
}

ImportColumns FindImportColumns(const std::vector<std::string>& header, std::string& why) {
  ImportColumns columns;
  columns.names = header;
  why.clear();
  if (IsOwnExport(header)) {
    columns.shape = ImportShape::OwnExport;
    for (int field = 0; field < kFieldCount; ++field) columns.column[field] = field;
    return columns;
  }
  // A column "as typed" is the report's, and gives the value before a column of numbers does.
  std::array<bool, kFieldCount> fromTyped{};
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "dateTime") columns.shape = ImportShape::OpenScale;
    const Name name = NormalName(header[i]);
    const int field = FieldOfName(name.words);
    if (field < 0) continue;
    const int index = static_cast<int>(i);
    if (field == kDate) {
      if (!name.unit.empty()) continue;
      if (name.asTyped) {
        columns.shape = ImportShape::ReportCsv;
        if (columns.dateAsTyped < 0) columns.dateAsTyped = index;
      } else if (columns.column[kDate] < 0) {
        columns.column[kDate] = index;
      }
      continue;
    }
    const UnitRow* unit = UnitFor(field, name.unit.empty() ? (field == kWeight ? "kg" : "cm") : name.unit);
    if (unit == nullptr) continue;  // "Weight (%)": not a measurement of ours
    if (name.asTyped) {
      if (fromTyped[field]) continue;
      fromTyped[field] = true;
      columns.column[field] = index;
      columns.unit[field] = "";  // typed with its own unit, if any
    } else if (columns.column[field] < 0) {
      columns.column[field] = index;
      columns.unit[field] = unit->mark;
    }
  }
  if (columns.column[kDate] < 0 && columns.dateAsTyped >= 0) std::swap(columns.column[kDate], columns.dateAsTyped);
  if (columns.column[kDate] < 0) {
    why = "its header names no date column (such as Date, dateTime or Datum)";
    return columns;
  }
  const bool anyValue =
      std::any_of(columns.column.begin() + 1, columns.column.end(), [](int column) { return column >= 0; });
  if (!anyValue) why = "its header names none of the six measurements (such as Weight, Waist or Chest)";
  return columns;
}

}  // namespace cli
