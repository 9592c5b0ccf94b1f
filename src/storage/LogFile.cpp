// The log between runs: diet.dat is read into the list when the window opens and written back,
// earliest entry first, when the window is destroyed. The version a save replaces is kept as a
// backup beside it; a save that fails leaves the list in a rescue file, or on stderr when no
// rescue file can be written. The last-chance save stays armed until the entries are in one of
// these places, and only then is any box shown: the process may end while a box is up.

#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>

#include "log/GirthminderDlg.h"
#include "platform/LastChance.h"
#include "platform/SaveWait.h"
#include "platform/WinApp.h"
#include "platform/files/TextFile.h"
#include "storage/format/LogFileName.h"
#include "storage/format/LogFormat.h"
#include "storage/format/SaveFailure.h"
#include "storage/store/LogStore.h"

namespace {

using storage::kLogFileName;

// The list's cells as the log's rows; `bottomUp` reads them from the last row to the first
// (the list shows the newest entry on top).
std::function<std::string_view(std::size_t, int)> ListCells(const CListCtrl& list, bool bottomUp) {
  const int count = list.GetItemCount();
  return [&list, bottomUp, count](std::size_t row, int field) {
    const int index = bottomUp ? count - 1 - static_cast<int>(row) : static_cast<int>(row);
    return list.ItemTextView(index, field);
  };
}

// The bytes of the log for the list's rows.
platform::ByteSource LogSource(const CListCtrl& list, bool bottomUp) {
  return [&list, bottomUp](const platform::ByteWriter& write) {
    return storage::WriteLog(static_cast<std::size_t>(list.GetItemCount()), ListCells(list, bottomUp), write);
  };
}

// Writes the log to diet.dat (which led to `target` when it was read), keeping the version
// replaced as a backup: a kept one when `dropsOldBytes` (the file held lines the list does not
// keep), which then no longer holds. Waits in view of the user while another window saves in
// the same folder. On failure `cause` is why (errno).
bool WriteLogFile(const CListCtrl& list, bool bottomUp, const std::string& target, bool& dropsOldBytes, int& cause) {
  storage::LogSaveOptions options;
  options.now = CTime::GetCurrentTime().GetTime();
  options.keepBackupForGood = dropsOldBytes;
  options.target = target;
  options.whileWaiting = [](int waited) { return platform::KeepWaitingForOtherSave(kLogFileName, waited); };
  const bool saved =
      storage::SaveLogFile(static_cast<std::size_t>(list.GetItemCount()), ListCells(list, bottomUp), options, cause);
  platform::EndWaitForOtherSave();
  if (saved) dropsOldBytes = false;
  return saved;
}

// Writes the log to a new rescue file; its path, or empty.
std::string WriteRescueFile(const CListCtrl& list, bool bottomUp) {
  try {
    return platform::SaveRescueFile(kLogFileName, CTime::GetCurrentTime().GetTime(), LogSource(list, bottomUp));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// The log's bytes on stderr, as the save would have written them, when no file took them.
void WriteLogToStderr(const CListCtrl& list, bool bottomUp, int cause) {
  const std::string& title = AfxGetAppTitle();
  std::fprintf(stderr, "%s: %s was not saved: %s No rescue file could be written either; the entries follow.\n",
               title.c_str(), kLogFileName, storage::DescribeSaveFailure(cause).why.c_str());
  try {
    (void)LogSource(list, bottomUp)(
        [](std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), stderr) == bytes.size(); });
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "\n%s: out of memory while writing the entries\n", title.c_str());
  }
  std::fprintf(stderr, "\n%s: end of the entries\n", title.c_str());
  std::fflush(stderr);
}

// The entries kept after a failed save: in a new rescue file, or on stderr when no rescue file
// can be written. The rescue file's path, or empty.
std::string KeepEntriesElsewhere(const CListCtrl& list, bool bottomUp, int cause) {
  std::string path = WriteRescueFile(list, bottomUp);
  if (path.empty()) WriteLogToStderr(list, bottomUp, cause);
  return path;
}

// The box after "Save to File": where the entries are, why the save failed and what to do.
std::string RescueBoxText(const std::string& rescuePath, int cause) {
  const storage::SaveFailureText failure = storage::DescribeSaveFailure(cause);
  std::string text = rescuePath.empty() ? "Your entries could not be kept in a rescue file either."
                                        : "Your entries were kept in\r\n" + rescuePath;
  text += "\r\n\r\n" + std::string(kLogFileName) + " was not saved: " + failure.why;
  if (!failure.what.empty()) text += "\r\n" + failure.what;
  if (rescuePath.empty()) text += "\r\nThe entries were written to the program's error output (stderr).";
  return text;
}

}  // namespace

void CGirthminderDlg::OnDestroy() {
  CDialog::OnDestroy();
  UpdateData(true);
  SaveLog();
  // The window's list is saved: the command line may change the log now.
  m_logInUse = platform::InUseMark();
}

void CGirthminderDlg::LoadLog() {
  UpdateData(true);
  // Each committed record becomes the new top row, so the file's last record ends on top. The
  // list shows the rows once they are all in. The text is parsed as it is read, never whole.
  m_listLog.SetRedraw(false);
  // Out of memory while reading: the window opens with the rows that came in before, and the
  // log counts as unreadable. A log that exists but could not be read whole must never be
  // overwritten by what we show.
  const storage::LogReadResult read =
      storage::ReadLogFile([this](const MeasurementEntry& entry) { m_listLog.InsertItem(0, entry); });
  m_logTarget = read.target;
  m_logHadUnwritten = read.hadUnwritten;
  m_logUnreadable = read.unreadable;
  m_logInUse = platform::InUseMark(kLogFileName);
  m_listLog.SetRedraw(true);
  AutoSizeColumns();
  RefreshEntryCount();

  ClearForm();
  UpdateData(false);

  // Should the process end without this window ending (the display lost), the list is saved.
  platform::SetLastChanceHandler([this] { SaveLogAtExit(true); });
}

void CGirthminderDlg::InsertFormAsTopRow() {
  UpdateData(true);
  RefreshEntryCount();
  if (m_strDate.empty()) return;
  m_listLog.InsertItem(0, m_strDate);
  for (int field = kWeight; field < kFieldCount; ++field) m_listLog.SetItemText(0, field, *FormField(field));
  UpdateData(false);
  AutoSizeColumns();
  RefreshEntryCount();
}

void CGirthminderDlg::SaveLog() {
  ReverseLogOrder();  // the top row is now the earliest entry
  // Until the entries are on disk, a last-chance save reads the rows in this order.
  platform::SetLastChanceHandler([this] { SaveLogAtExit(false); });
  m_listLog.SetRedraw(false);
  ClearForm();
  UpdateData(true);

  int cause = storage::kLogNotReadAtStart;
  const bool saved = !m_logUnreadable && WriteLogFile(m_listLog, false, m_logTarget, m_logHadUnwritten, cause);
  if (saved) {
    platform::SetLastChanceHandler({});
  } else {
    const std::string rescued = RescueLog(cause);
    MessageBox("Save to File", "Error Writing File", MB_OK);
    if (!rescued.empty()) MessageBox(rescued, "Error Writing File", MB_OK);
  }

  ReverseLogOrder();
  m_listLog.SetRedraw(true);
  m_listLog.Invalidate();
  ClearForm();
  UpdateData(false);
}

std::string CGirthminderDlg::RescueLog(int cause) {
  // Nothing in the list, nothing to lose.
  if (m_listLog.GetItemCount() == 0) {
    platform::SetLastChanceHandler({});
    return {};
  }
  const std::string path = KeepEntriesElsewhere(m_listLog, false, cause);
  platform::SetLastChanceHandler({});
  return RescueBoxText(path, cause);
}

void CGirthminderDlg::SaveLogAtExit(bool bottomUp) {
  // The window and the display may be gone: the rows are read as they are, without changing
  // the list or showing anything.
  int cause = storage::kLogNotReadAtStart;
  const bool saved = !m_logUnreadable && WriteLogFile(m_listLog, bottomUp, m_logTarget, m_logHadUnwritten, cause);
  if (saved) {
    std::fprintf(stderr, "%s: ending without the window: %s saved\n", AfxGetAppTitle().c_str(), kLogFileName);
    return;
  }
  if (m_listLog.GetItemCount() == 0) return;
  const std::string path = KeepEntriesElsewhere(m_listLog, bottomUp, cause);
  if (path.empty()) return;
  std::fprintf(stderr, "%s: ending without the window: %s not saved; the entries were kept in %s\n",
               AfxGetAppTitle().c_str(), kLogFileName, path.c_str());
}
