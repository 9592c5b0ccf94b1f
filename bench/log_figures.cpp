// The figures of scripts/bench (Linux) and scripts/bench-windows (the Windows program under
// wine64), measured on the real program in the current directory; one driver for both, built
// as log_figures and log_figures_win32 over qt/PaintWait.cpp or win32/PaintWait.cpp:
//
//   log_figures generate N FILE   writes a realistic diet.dat of N entries, one a day from 1990
//   log_figures session  --rows N [--t0 NS]
//       the real start-up (application object, InitInstance, the main dialog's DoModal with
//       OnInitDialog and LoadLog) until the list has painted with every row, then the real end
//       (EndDialog, OnDestroy, SaveLog synced to disk) until the process is about to exit.
//       --t0 is the launch time in nanoseconds of the realtime clock, so that process start,
//       library loading and toolkit start-up count too.
//   log_figures commands --rows N
//       starts as above, then one Add (a date not in the list), one Remove (a middle row, by
//       the selection mark) and one Report, each with the repaint that follows it.
//   log_figures csv N FIRST FILE
//       writes a CSV of N rows (date,weight,waist), one a day from day FIRST after 1990-01-01:
//       with FIRST at the log's size, none of its dates is in a generated log.
//   log_figures read-save DATE
//       the window's reading and safe save of diet.dat without the window: every record read
//       into a std::vector<MeasurementEntry>, one entry of DATE (weight 80) added on top, and
//       the log saved over diet.dat with its backup. The yardstick of girthminder's add.
//
// Prints one line of name=value pairs. Any message box is a failure: none is expected.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "PaintWait.h"
#include "app/GirthminderApp.h"
#include "log/GirthminderDlg.h"
#include "platform/TestSeams.h"
#include "platform/Time.h"
#include "res/ResourceIds.h"
#include "storage/store/LogStore.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Seconds;

int Generate(long count, const char* path) {
  // The bytes are spelled out here rather than taken from the program's writer, so that a
  // save that changes them shows up when scripts/bench compares the file after a session.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail(std::string("cannot write ") + path);
  static constexpr const char* kKeys[kFieldCount] = {"DATE", "WEIGHT", "CHEST", "NECK", "ARM", "LEG", "WAIST"};
  bench::EntryMaker maker;
  std::string chunk;
  for (long day = 0; day < count; ++day) {
    if (day == 0) chunk += "CREATOR=GIRTHMINDER 1.0";
    const MeasurementEntry entry = maker.Next(day);
    for (int field = 0; field < kFieldCount; ++field) {
      chunk += "\r\n";
      chunk += kKeys[field];
      chunk += '=';
      chunk += entry[static_cast<std::size_t>(field)];
    }
    chunk += "\r\n";
    if (chunk.size() > (1u << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk;
  out.close();
  if (!out) Fail(std::string("cannot write ") + path);
  return 0;
}

int WriteCsv(long count, long first, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail(std::string("cannot write ") + path);
  bench::EntryMaker maker(1789);
  std::string text = "date,weight,waist\n";
  for (long day = first; day < first + count; ++day) {
    const MeasurementEntry entry = maker.Next(day);
    // A spreadsheet's CSV: a decimal point, whatever the typist used.
    std::string weight = entry[kWeight];
    for (char& c : weight) c = c == ',' ? '.' : c;
    text += entry[kDate] + ',' + weight + ',' + entry[kWaist] + '\n';
  }
  out << text;
  out.close();
  if (!out) Fail(std::string("cannot write ") + path);
  return 0;
}

int ReadAndSave(const std::string& date) {
  const Clock::time_point start = Clock::now();
  std::vector<MeasurementEntry> entries;
  const storage::LogReadResult read =
      storage::ReadLogFile([&entries](const MeasurementEntry& entry) { entries.push_back(entry); });
  if (read.unreadable) Fail("diet.dat could not be read");
  MeasurementEntry added;
  added[kDate] = date;
  added[kWeight] = "80";
  entries.push_back(added);
  const Clock::time_point readAt = Clock::now();

  storage::LogSaveOptions options;
  options.now = CTime::GetCurrentTime().GetTime();
  options.keepBackupForGood = read.hadUnwritten;
  options.target = read.target;
  int cause = 0;
  const bool saved = storage::SaveLogFile(
      entries.size(), [&entries](std::size_t row, int field) { return std::string_view(entries[row][field]); }, options,
      cause);
  if (!saved) Fail("diet.dat was not saved: " + std::string(std::strerror(cause)));
  std::printf("entries=%zu read_s=%.6f save_s=%.6f\n", entries.size(), Seconds(start, readAt),
              Seconds(readAt, Clock::now()));
  return 0;
}

struct Options {
  std::string mode;
  long rows = -1;
  double t0 = 0;  // launch time, realtime clock
};

Options g_options;
Clock::time_point g_endAt;
Clock::time_point g_exitAt;
std::vector<std::string> g_opened;
std::string g_results;

void Result(const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%s=%.6f", g_results.empty() ? "" : " ", name, value);
  g_results += text;
}

double TimeCommand(CGirthminderDlg& dlg, int id) {
  const int paintsBefore = bench::PaintsSoFar();
  const Clock::time_point start = Clock::now();
  dlg.SendCommand(id);
  bench::WaitForRepaint(dlg, paintsBefore);
  return Seconds(start, Clock::now());
}

void OnShown(CDialog& dialog) {
  auto* dlg = dynamic_cast<CGirthminderDlg*>(&dialog);
  if (dlg == nullptr) Fail("the main dialog did not come up");
  bench::WaitUntilShown(dialog);
  Result("startup_s", bench::RealtimeSeconds() - g_options.t0);

  const long rows = dlg->m_listLog.GetItemCount();
  if (rows != g_options.rows) Fail("the list shows " + std::to_string(rows) + " rows");
  if (rows > 0 && dlg->m_listLog.GetItemText(0, kDate) != bench::DateText(rows - 1))
    Fail("the top row is not the last entry of the file");

  if (g_options.mode == "commands") {
    // Add: a date before all others, so no question is asked.
    bench::EntryMaker maker(7);
    const MeasurementEntry entry = maker.Next(-1);
    for (const FormEdit& edit : kFormEdits) dlg->*edit.member = entry[edit.field];
    dlg->UpdateData(false);
    Result("add_ms", 1000.0 * TimeCommand(*dlg, IDC_ADD));
    if (dlg->m_listLog.GetItemCount() != rows + 1 || dlg->m_listLog.GetItemText(0, kDate) != entry[kDate])
      Fail("Add did not put the entry on top");

    // Remove: a middle row, marked as a click would mark it.
    const int middle = static_cast<int>((rows + 1) / 2);
    const std::string removed = dlg->m_listLog.GetItemText(middle, kDate);
    dlg->m_listLog.SetSelectionMark(middle);
    Result("remove_ms", 1000.0 * TimeCommand(*dlg, IDC_REMOVE));
    if (dlg->m_listLog.GetItemCount() != rows || (rows > 1 && dlg->m_listLog.GetItemText(middle, kDate) == removed))
      Fail("Remove did not delete the marked row");

    Result("report_s", TimeCommand(*dlg, IDC_REPORT));
    if (g_opened != std::vector<std::string>{"Report.htm"}) Fail("the report was not handed to the shell");
    if (std::filesystem::file_size("Report.htm") <= std::filesystem::file_size("ReportOutter.htm"))
      Fail("Report.htm holds no entries");
  }

  g_endAt = Clock::now();
  dlg->EndDialog(IDCANCEL);
}

class BenchApp : public CGirthminderApp {
 public:
  bool InitInstance() override {
    bench::WatchPaints();
    return CGirthminderApp::InitInstance();
  }
  int ExitInstance() override {
    g_exitAt = Clock::now();
    return CGirthminderApp::ExitInstance();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double mainAt = bench::RealtimeSeconds();
  if (argc >= 4 && std::strcmp(argv[1], "generate") == 0) return Generate(std::atol(argv[2]), argv[3]);
  if (argc >= 5 && std::strcmp(argv[1], "csv") == 0) return WriteCsv(std::atol(argv[2]), std::atol(argv[3]), argv[4]);
  if (argc >= 3 && std::strcmp(argv[1], "read-save") == 0) return ReadAndSave(argv[2]);

  if (argc < 2)
    Fail("usage: " + std::filesystem::path(argv[0]).stem().string() +
         " generate N FILE | session --rows N [--t0 NS] | commands --rows N | csv N FIRST FILE | read-save DATE");
  g_options.mode = argv[1];
  if (g_options.mode != "session" && g_options.mode != "commands") Fail("unknown mode " + g_options.mode);
  g_options.t0 = mainAt;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rows") == 0) g_options.rows = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--t0") == 0) g_options.t0 = std::atof(argv[i + 1]) * 1e-9;
  }
  if (g_options.rows < 0) Fail("--rows is needed: the number of entries in diet.dat");

  platform::SetMessageBoxHook(
      [](const platform::MessageBoxCall& call) -> int { Fail("unexpected message box: " + call.text); });
  platform::SetShellOpenHook([](const std::string& target) {
    g_opened.push_back(target);
    return true;
  });
  platform::SetModalHook(OnShown);

  BenchApp app;
  char name[] = "girthminder";
  char* args[] = {name, nullptr};
  const int status = AfxWinMain(1, args);
  Result("save_s", Seconds(g_endAt, g_exitAt));
  std::printf("%s\n", g_results.c_str());
  std::fflush(stdout);
  return status;
}
