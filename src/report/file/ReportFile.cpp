#include "report/file/ReportFile.h"

#include <cerrno>
#include <optional>

#include "platform/files/TextFile.h"
#include "storage/format/LogFileName.h"
#include "storage/format/SaveFailure.h"

namespace report {

std::string NoProgramForReportText() {
  return "The report was written to\r\n" + platform::PathInCurrentFolder(kReportFile) +
         "\r\nbut no program could open it. Open that file with a web browser.";
}

namespace {

// Writes Report.htm the safe way, into a plain file of the user's own only: a link or a file
// with other names (another user's doing in a shared folder, or the log or a template itself)
// is never written through, another user's file never replaced. The page is readable by no one
// who could not read the log and both templates. On failure `cause` is why (errno).
bool WriteReportFile(std::string_view text, const std::function<bool(int)>& whileWaiting, int& cause) {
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
  options.whileWaiting = whileWaiting;
  errno = 0;
  const bool written = platform::SaveFile(
      kReportFile, [text](const platform::ByteWriter& write) { return write(text); }, options);
  cause = errno;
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

std::string ReadTemplate(const std::string& fileName, const BoxSink& box) {
  platform::TextReadResult file = platform::ReadTextFile(fileName, platform::kMaxTextBytes);
  // A file whose read would wait is no template on a disk, and one longer than the program
  // holds is more than a template: neither is loaded, like one that cannot be opened.
  if (file.status == platform::TextReadStatus::OpenFailed || file.status == platform::TextReadStatus::WouldWait ||
      file.status == platform::TextReadStatus::TooLong) {
    box("Error loading file", "Error");
    return {};
  }
  return std::move(file.text);
}

bool WriteReport(std::string_view pageText, std::string_view entryText, std::size_t rows, const RowSource& rowAt,
                 const std::function<void()>& built, const BoxSink& box, const SaveTurn& turn) {
  // A report past the bound is refused before it is built, as one that memory cannot hold: the
  // earlier report stays.
  const std::optional<std::string> text = BuildReportText(pageText, entryText, rows, rowAt);
  if (!text) {
    box("Could not write to report file", "Error Log");
    box(std::string(kReportFile) + " was not written: it would be larger than " +
            std::to_string(kMaxReportBytes >> 20) +
            " MB, more than a report can be.\r\nThe templates repeat the entries too often, or values hold "
            "placeholders (such as #DATE#) that fill them again and again.\r\nThe report you had before, if "
            "any, is as it was.",
        "Error Log");
    return false;
  }
  if (built) built();
  int cause = 0;
  const bool written = WriteReportFile(*text, turn.whileWaiting, cause);
  if (turn.ended) turn.ended();
  if (!written) {
    box("Could not write to report file", "Error Log");
    box(ReportFailureText(cause), "Error Log");
    return false;
  }
  return true;
}

}  // namespace report
