#pragma once

// The report text as pure code: templates and entries -> the report's text. No Qt.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "log/MeasurementEntry.h"

namespace report {

// Replaces every occurrence of `what` in `text` by `with` in one pass from left to right,
// resuming just after each match: matches never overlap and inserted text is not searched
// again for `what`. An empty `what` changes nothing.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with);

// A fresh copy of the entry template with the seven placeholders replaced in the order of
// kReportFillOrder (log/MeasurementEntry.h): #WEIGHT#, #ARM#, #LEG#, #WAIST#, #NECK#, #CHEST#,
// #DATE#.
std::string FillEntryTemplate(std::string_view entryTemplate, const MeasurementEntry& entry);

// The page template with every "#LINKS#" replaced by the joined entries.
std::string FillPageTemplate(std::string_view pageTemplate, std::string_view joinedEntries);

// The most a report may be. Values that hold placeholders multiply (text put in for one
// placeholder is searched by the later ones), so that a log of a kilobyte can ask for a report
// of gigabytes: such a report is refused before it is built, and never takes the memory.
inline constexpr std::size_t kMaxReportBytes = std::size_t{256} << 20;  // 256 MiB

// A row's seven texts as the report reads them, without copies: valid while the row is.
using EntryView = std::array<std::string_view, kFieldCount>;
EntryView ViewOf(const MeasurementEntry& entry);

// How a report gets a row: `rowAt(i, entry)` points `entry` at row i's texts. A report goes
// through the rows twice (its size first), so that the texts are read, never copied.
using RowSource = std::function<void(std::size_t, EntryView&)>;

// The size of the report that BuildReportText builds, worked out without building it; nothing
// when it is more than `maxBytes`. A row whose values hold no placeholder is counted from its
// parts; any other row is filled, but only as far as the bound allows, so that the work and
// the memory stay within the bound too.
std::optional<std::size_t> ReportSize(std::string_view pageTemplate, std::string_view entryTemplate, std::size_t rows,
                                      const RowSource& rowAt, std::size_t maxBytes = kMaxReportBytes);

// The whole report: one filled copy of the entry template per row, rows in order, joined and
// put in place of every "#LINKS#" of the page. The same text as FillPageTemplate of the joined
// entries, made in one string of the size ReportSize gives, so that a long log is not held
// twice. Nothing, before anything is built, when the report is more than `maxBytes`.
std::optional<std::string> BuildReportText(std::string_view pageTemplate, std::string_view entryTemplate,
                                           std::size_t rows, const RowSource& rowAt,
                                           std::size_t maxBytes = kMaxReportBytes);

}  // namespace report
