#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// One log entry: seven texts exactly as typed or read, in the fixed order that is also the
// order of the list columns and of the key lines of a record in diet.dat.
enum Field : int { kDate, kWeight, kChest, kNeck, kArm, kLeg, kWaist };
inline constexpr int kFieldCount = 7;

using MeasurementEntry = std::array<std::string, kFieldCount>;

// What the program calls each field, one row per field in field order. Everything that names
// the fields is made from it: the log's key lines, the report's placeholders, the list's
// columns and the form's labels. The form's edits and the dialog's members that hold the
// fields are the dialog's own table (kFormEdits, GirthminderDlg.h).
struct FieldInfo {
  Field field;
  std::string_view key;          // its key line in diet.dat: KEY=value; upper-case letters only
  std::string_view placeholder;  // what stands for it in the report's entry template: #KEY#
  std::string_view heading;      // the list column's heading
  const char* label;             // the label left of its edit in the form: the heading and ":"
};

inline constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {kDate, "DATE", "#DATE#", "Date", "Date:"},
    {kWeight, "WEIGHT", "#WEIGHT#", "Weight", "Weight:"},
    {kChest, "CHEST", "#CHEST#", "Chest", "Chest:"},
    {kNeck, "NECK", "#NECK#", "Neck", "Neck:"},
    {kArm, "ARM", "#ARM#", "Arm", "Arm:"},
    {kLeg, "LEG", "#LEG#", "Leg", "Leg:"},
    {kWaist, "WAIST", "#WAIST#", "Waist", "Waist:"},
}};

// The order in which the report puts each value in place of its placeholder. It shows in the
// report: the text put in for one placeholder is searched by the later ones, so a weight that
// reads "#DATE#" becomes the date, while a date that reads "#WEIGHT#" stays as it is.
inline constexpr std::array<Field, kFieldCount> kReportFillOrder{kWeight, kArm, kLeg, kWaist, kNeck, kChest, kDate};

// The table's own rules, checked when it is compiled.
namespace field_table {

// Whether `order` names each of the fields in [first, kFieldCount) exactly once.
template <std::size_t N>
constexpr bool IsPermutation(const std::array<Field, N>& order, int first = 0) {
  if (N != static_cast<std::size_t>(kFieldCount - first)) return false;
  std::array<int, kFieldCount> seen{};
  for (const Field field : order) {
    if (field < first || field >= kFieldCount || seen[field]++ > 0) return false;
  }
  return true;
}

constexpr bool IsUpperCaseWord(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// A row in its place, with a key the log can read (the parser splits at the first "=" and
// matches the key byte for byte), its placeholder made of the key (the report relies on every
// placeholder being "#", upper-case letters, "#"), and its label made of the heading.
constexpr bool IsWellFormed(const FieldInfo& info, int index) {
  const std::string_view label = info.label;
  return info.field == index && IsUpperCaseWord(info.key) && info.placeholder.size() == info.key.size() + 2 &&
         info.placeholder.front() == '#' && info.placeholder.back() == '#' &&
         info.placeholder.substr(1, info.key.size()) == info.key && !info.heading.empty() &&
         label.size() == info.heading.size() + 1 && label.substr(0, info.heading.size()) == info.heading &&
         label.back() == ':';
}

constexpr bool TableIsWellFormed() {
  for (int i = 0; i < kFieldCount; ++i) {
    if (!IsWellFormed(kFields[i], i)) return false;
    for (int j = 0; j < i; ++j) {
      if (kFields[j].key == kFields[i].key || kFields[j].heading == kFields[i].heading) return false;
    }
  }
  return true;
}

static_assert(TableIsWellFormed(), "kFields: one row per field in field order, its key, placeholder and label alike");
static_assert(IsPermutation(kReportFillOrder), "the report fills every field's placeholder once");

}  // namespace field_table
