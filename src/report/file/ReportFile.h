#pragma once

// Report.htm in the current folder, made from ReportOutter.htm and ReportInner.htm beside it:
// the one reading of the templates and the one safe write of the report. The window's Report
// and the command line's report both go through these, and say the same things when they fail:
// each box's text and caption goes to a BoxSink (one OK button, no icon).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "report/text/ReportText.h"

namespace report {

inline constexpr const char* kPageTemplateFile = "ReportOutter.htm";
inline constexpr const char* kEntryTemplateFile = "ReportInner.htm";
inline constexpr const char* kReportFile = "Report.htm";

using BoxSink = std::function<void(const std::string& text, const std::string& caption)>;

// The whole text of a template, created empty when missing; empty after the box
// "Error loading file" when it cannot be opened, is no file on a disk, or is longer than the
// program holds.
std::string ReadTemplate(const std::string& fileName, const BoxSink& box);

// The safe save's turn among the saves in the folder: `whileWaiting` is called while another
// one runs (SaveOptions::whileWaiting), `ended` once the write is over, before any box.
struct SaveTurn {
  std::function<bool(int waitedMilliseconds)> whileWaiting;
  std::function<void()> ended;
};

// Builds the report of `rows` rows and writes it safely to Report.htm. `built` runs once the
// text is built, before the file is written. A report too large to build, or a write that
// fails, leaves the earlier report as it was and gives its boxes; false then.
bool WriteReport(std::string_view pageText, std::string_view entryText, std::size_t rows, const RowSource& rowAt,
                 const std::function<void()>& built, const BoxSink& box, const SaveTurn& turn = {});

// Where the report is, for the user who must open it by hand, when no program took it.
std::string NoProgramForReportText();

}  // namespace report
