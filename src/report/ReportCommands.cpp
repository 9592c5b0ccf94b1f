// The progress report: every row through the entry template, the joined entries into the page
// template, written to Report.htm and handed to the shell.

#include <new>
#include <string>

#include "log/GirthminderDlg.h"
#include "platform/SaveWait.h"
#include "platform/WinApp.h"
#include "report/file/ReportFile.h"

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
  return report::ReadTemplate(
      fileName, [this](const std::string& text, const std::string& caption) { MessageBox(text, caption); });
}

void CGirthminderDlg::BuildReport() {
  const std::string pageText = ReadTemplateFile(report::kPageTemplateFile);
  const std::string entryText = ReadTemplateFile(report::kEntryTemplateFile);
  const int rows = m_listLog.GetItemCount();

  report::SaveTurn turn;
  turn.whileWaiting = [](int waited) { return platform::KeepWaitingForOtherSave(report::kReportFile, waited); };
  turn.ended = [] { platform::EndWaitForOtherSave(); };
  // A report too large, or one that could not be written, leaves the list and the earlier
  // report as they were; only the report just written is handed to the shell: an older one,
  // or whatever else stands at that name, is not this report.
  const bool written = report::WriteReport(
      pageText, entryText, static_cast<std::size_t>(rows),
      [this](std::size_t row, report::EntryView& entry) {
        for (int field = 0; field < kFieldCount; ++field)
          entry[field] = m_listLog.ItemTextView(static_cast<int>(row), field);
      },
      [this, rows] {
        // Every row passes through the form in turn; the form ends showing the bottom row.
        if (rows > 0) {
          RowToForm(rows - 1);
          UpdateData(false);
        }
      },
      [this](const std::string& text, const std::string& caption) { MessageBox(text, caption); }, turn);
  if (!written) return;
  ShellOpen(report::kReportFile, [this] {
    // The desktop may tell only later, from the event loop, while the window may be closing.
    if (IsWindow()) MessageBox(report::NoProgramForReportText(), "Report", MB_OK | MB_ICONEXCLAMATION);
  });
}
