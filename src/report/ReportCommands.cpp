// The progress report: every row through the entry template, the joined entries into the page
// template, written to Report.htm and handed to the shell.

#include <new>
#include <optional>
#include <string>

#include "log/GirthminderDlg.h"
#include "platform/WinApp.h"
#include "platform/files/TextFile.h"
#include "report/text/ReportText.h"

namespace {
constexpr const char* kPageTemplateFile = "ReportOutter.htm";
constexpr const char* kEntryTemplateFile = "ReportInner.htm";
constexpr const char* kReportFile = "Report.htm";
constexpr const char* kLogFile = "diet.dat";

// Where the report is, for the user who must open it by hand: its full path, and whether this run
// wrote it.
std::string NoProgramForReportText(bool written) {
  const std::string shown = platform::PathInCurrentFolder(kReportFile);
  if (!written) return "No program could open the report\r\n" + shown;
  return "The report was written to\r\n" + shown +
         "\r\nbut no program could open it. Open that file with a web browser.";
}

}  // namespace

void CGirthminderDlg::OnReport() {
  UpdateData(true);
  try {
    BuildReport();
  } catch (const std::bad_alloc&) {
    // The report's own failure: the earlier report stays, and the list is untouched.
    MessageBox("Could not write to report file", "Error Log", MB_OK);
  }
  UpdateData(false);
}

std::string CGirthminderDlg::ReadTemplateFile(const std::string& fileName) {
  platform::TextReadResult file = platform::ReadTextFile(fileName, platform::kMaxTextBytes);
  // A file whose read would wait is no template on a disk, and one longer than the program
  // holds is more than a template: neither is loaded, like one that cannot be opened.
  if (file.status == platform::TextReadStatus::OpenFailed || file.status == platform::TextReadStatus::WouldWait ||
      file.status == platform::TextReadStatus::TooLong) {
    MessageBox("Error loading file", "Error", MB_OK);
    return {};
  }
  return std::move(file.text);
}

void CGirthminderDlg::BuildReport() {
  const std::string pageText = ReadTemplateFile(kPageTemplateFile);
  const std::string entryText = ReadTemplateFile(kEntryTemplateFile);
  const int rows = m_listLog.GetItemCount();

  // A report past the bound is refused before it is built, as one that memory cannot hold: the
  // earlier report stays, and the list and the form are untouched.
  const std::optional<std::string> built = report::BuildReportText(
      pageText, entryText, static_cast<std::size_t>(rows), [this](std::size_t row, MeasurementEntry& entry) {
        for (int field = 0; field < kFieldCount; ++field)
          entry[field] = m_listLog.ItemTextView(static_cast<int>(row), field);
      });
  if (!built) {
    MessageBox("Could not write to report file", "Error Log", MB_OK);
    return;
  }
  const std::string& reportText = *built;
  // Every row passes through the form in turn; the form ends showing the bottom row.
  if (rows > 0) {
    RowToForm(rows - 1);
    UpdateData(false);
  }

  // A Report.htm that is the log or a template (a link to it, another hard link of it) is never
  // written over.
  const bool isDataFile = platform::IsSameFile(kReportFile, kLogFile) ||
                          platform::IsSameFile(kReportFile, kPageTemplateFile) ||
                          platform::IsSameFile(kReportFile, kEntryTemplateFile);
  const bool written = !isDataFile && platform::SaveTextFile(kReportFile, reportText);
  if (!written) MessageBox("Could not write to report file", "Error Log", MB_OK);
  ShellOpen(kReportFile, [this, written] {
    // The desktop may tell only later, from the event loop, while the window may be closing.
    if (IsWindow()) MessageBox(NoProgramForReportText(written), "Report", MB_OK | MB_ICONEXCLAMATION);
  });
}
