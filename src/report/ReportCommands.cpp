// The progress report: every row through the entry template, the joined entries into the page
// template, written to Report.htm and handed to the shell.

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "log/GirthminderDlg.h"
#include "platform/SaveWait.h"
#include "platform/WinApp.h"
#include "platform/files/TextFile.h"
#include "report/text/ReportText.h"
#include "storage/format/LogFileName.h"
#include "storage/format/SaveFailure.h"

namespace {
constexpr const char* kPageTemplateFile = "ReportOutter.htm";
constexpr const char* kEntryTemplateFile = "ReportInner.htm";
constexpr const char* kReportFile = "Report.htm";

// Where the report is, for the user who must open it by hand.
std::string NoProgramForReportText() {
  return "The report was written to\r\n" + platform::PathInCurrentFolder(kReportFile) +
         "\r\nbut no program could open it. Open that file with a web browser.";
}

// Writes Report.htm the safe way, into a plain file of the user's own only: a link or a file
// with other names (another user's doing in a shared folder, or the log or a template itself)
// is never written through, another user's file never replaced. The page is readable by no one
// who could not read the log and both templates. On failure `cause` is why (errno).
bool WriteReportFile(std::string_view text, int& cause) {
  // A Report.htm that the log or a template leads to (diet.dat a link to it) is never written
  // over either.
  if (platform::IsSameFile(kReportFile, storage::kLogFileName) ||
      platform::IsSameFile(kReportFile, kPageTemplateFile) || platform::IsSameFile(kReportFile, kEntryTemplateFile)) {
    cause = platform::kErrorNotOwnFile;
    return false;
  }
  platform::SaveOptions options;
  options.encodeTextMode = true;
  options.ownFileOnly = true;
  options.readersOf = {storage::kLogFileName, kPageTemplateFile, kEntryTemplateFile};
  options.whileWaiting = [](int waited) { return platform::KeepWaitingForOtherSave(kReportFile, waited); };
  errno = 0;
  const bool written = platform::SaveFile(
      kReportFile, [text](const platform::ByteWriter& write) { return write(text); }, options);
  cause = errno;
  platform::EndWaitForOtherSave();
  return written;
}

// The box after "Could not write to report file": why, and what to do.
std::string ReportFailureText(int cause) {
  const storage::SaveFailureText failure = storage::DescribeSaveFailure(cause, kReportFile);
  std::string text = std::string(kReportFile) + " was not written: " + failure.why;
  if (!failure.what.empty()) text += "\r\n" + failure.what;
  return text + "\r\nThe report you had before, if any, is as it was.";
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
      pageText, entryText, static_cast<std::size_t>(rows), [this](std::size_t row, report::EntryView& entry) {
        for (int field = 0; field < kFieldCount; ++field)
          entry[field] = m_listLog.ItemTextView(static_cast<int>(row), field);
      });
  if (!built) {
    MessageBox("Could not write to report file", "Error Log", MB_OK);
    MessageBox(std::string(kReportFile) + " was not written: it would be larger than " +
                   std::to_string(report::kMaxReportBytes >> 20) +
                   " MB, more than a report can be.\r\nThe templates repeat the entries too often, or values hold "
                   "placeholders (such as #DATE#) that fill them again and again.\r\nThe report you had before, if "
                   "any, is as it was.",
               "Error Log", MB_OK);
    return;
  }
  const std::string& reportText = *built;
  // Every row passes through the form in turn; the form ends showing the bottom row.
  if (rows > 0) {
    RowToForm(rows - 1);
    UpdateData(false);
  }

  int cause = 0;
  if (!WriteReportFile(reportText, cause)) {
    // Only the report just written is handed to the shell: an older one, or whatever else
    // stands at that name, is not this report.
    MessageBox("Could not write to report file", "Error Log", MB_OK);
    MessageBox(ReportFailureText(cause), "Error Log", MB_OK);
    return;
  }
  ShellOpen(kReportFile, [this] {
    // The desktop may tell only later, from the event loop, while the window may be closing.
    if (IsWindow()) MessageBox(NoProgramForReportText(), "Report", MB_OK | MB_ICONEXCLAMATION);
  });
}
