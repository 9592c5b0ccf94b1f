/*
 * The program's command line: Main wraps stdout, stderr, stdin and the shell opener into Streams
 * and hands the words to Run, which answers --help and --version at once, takes --folder out
 * wherever it stands, and treats the first word left as the command. A FolderGuard moves into the
 * given folder for the command and back afterwards, and RunHere dispatches to Add, Export, Report
 * or Import. The commands shown read diet.dat through ReadLogRows and walk its records from the
 * last down, so their output follows the window's list, newest first. Messages go through a
 * Reporter, and every return value is one of the exit codes the usage text lists.
 */
#include "cli/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>

#include "cli/CommandParts.h"
#include "cli/ExportText.h"
#include "cli/Import.h"
#include "log/MeasurementEntry.h"
#include "platform/Time.h"
#include "platform/files/TextFile.h"
#include "report/file/ReportFile.h"
#include "storage/format/LogFileName.h"
#include "storage/format/SaveFailure.h"
#include "storage/store/LogStore.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cli {

namespace {

using storage::kLogFileName;

// The exit codes promised at the end are the ones the commands return; a change to either should
// keep them in step.
constexpr std::string_view kUsage =
    "Usage: girthminder [COMMAND [OPTION]...]\n"
    "Without a command, the window opens on diet.dat in the current folder.\n"
    "\n"
    "Commands:\n"
    "  add [--date DATE] [--weight V] [--chest V] [--neck V] [--arm V] [--leg V] [--waist V]\n"
    "      [--replace] [--force]\n"
    "                           add one entry on top of the log, as the window's Add does;\n"
    "                           DATE defaults to today (YYYY-MM-DD). A date already in the\n"
    "                           log is refused, unless --replace: then that entry takes the\n"
    "                           values given, as the window's Update does. A log that a\n"
    "                           window has open is refused, unless --force.\n"
    "  report [--open]          write Report.htm from ReportOutter.htm and ReportInner.htm,\n"
    "                           as the window's Report does; --open shows it in the browser\n"
    "  export [--csv|--json] [FILE|-]\n"
    "                           write the log as CSV (the default) or JSON to FILE, or to the\n"
    "                           standard output (- or no FILE), newest entry first.\n"
    "  import FILE [--dry-run] [--replace] [--force]\n"
    "                           add the entries of a CSV file (- for the standard input):\n"
    "                           an openScale or wger export, the report's CSV download, an\n"
    "                           export of this program, or any CSV whose header names a date\n"
    "                           and some of the six measurements. It tells what it adds, what\n"
    "                           is there already, and the dates in the log with other values,\n"
    "                           which it leaves alone unless --replace. --dry-run changes\n"
    "                           nothing. The log as it was is kept as a backup never removed.\n"
    "\n"
    "Options for every command:\n"
    "  --folder DIR             use diet.dat in DIR instead of the current folder (a FILE\n"
    "                           named relative stays in the current folder)\n"
    "  --help                   show this text\n"
    "  --version                show the program's version\n"
    "\n"
    "Exit status: 0 done; 1 refused (a date already in the log, or dates left alone by an\n"
    "import); 2 a command line or input that cannot be used; 3 a window has the log open; 4 the\n"
    "log could not be read or a file could not be written.\n";

// A value the window's single-line edits could never hold, and the log could not give back.
bool FitsInOneLine(std::string_view value) { return value.find_first_of("\r\n\x1a") == std::string_view::npos; }

// "--weight" for the weight: the column's heading in lower case.
std::string OptionName(const FieldInfo& info) {
  std::string name = "--";
  // Only ASCII capitals are lowered and every other character passes as it is, so a heading
  // "Waist" gives "--waist".
  for (const char c : info.heading) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

std::string Today() {
  std::tm local{};
  // An empty result means the local date could not be had; Add turns that into exit 2 and asks for
  // --date.
  if (!CTime::GetCurrentTime().GetLocalTm(&local)) return {};
  return DayText(local);
}

int Add(Words& words, const Reporter& report) {
  MeasurementEntry given;
  std::array<bool, kFieldCount> isGiven{};
  bool replace = false;
  bool force = false;
  // Options may come in any order. A field given twice keeps its last value, because the later one
  // overwrites given[info.field].
  while (!words.Done()) {
    const std::string word = words.Take();
    if (word == "--replace" || word == "--force") {
      (word == "--replace" ? replace : force) = true;
      continue;
    }
    bool known = false;
    for (const FieldInfo& info : kFields) {
      const std::string name = OptionName(info);
      if (!IsOption(word, name)) continue;
      known = true;
      const std::optional<std::string> value = OptionValue(words, name, word);
      if (!value) return report.Usage(name + " needs a value");
      // The value is checked before the log is touched, so one bad value refuses the whole command
      // with exit 2 and nothing is written.
      if (!FitsInOneLine(*value)) return report.Fail(kExitBadInput, name + " holds a line break; an entry is one line");
      given[info.field] = *value;
      isGiven[info.field] = true;
    }
    if (!known) return report.Usage("add does not take " + word);
  }
  bool anything = false;
  for (const bool is : isGiven) anything = anything || is;
  // At least one field option is needed: "add --replace" alone is a usage error.
  if (!anything) return report.Usage("add needs a date or a value (--date, --weight, --chest, ...)");
  // Today's date is filled in only when --date is absent. An explicit blank --date skips this and
  // is refused just below.
  if (!isGiven[kDate]) {
    given[kDate] = Today();
    if (given[kDate].empty()) return report.Fail(kExitBadInput, "today's date cannot be told; give --date");
  }
  if (given[kDate].empty()) return report.Fail(kExitBadInput, "the date cannot be blank; no entry added");

  // The in-use mark is checked before the log is read, so a log a window holds open is neither
  // read nor saved; --force skips the check.
  if (!force && platform::IsMarkedInUse(kLogFileName)) return report.Fail(kExitWindowOpen, kWindowOpen);
  ReadLog log = ReadLogRows();
  if (log.result.unreadable) return report.Fail(kExitFileError, kUnreadableLog);
  // The window's duplicate test runs from the top row down; the top row is the file's last.
  std::optional<std::size_t> existing;
  // The unsigned countdown visits Size()-1 down to 0 and never runs on an empty log. The first
  // match is therefore the last record with that date, the window's topmost.
  for (std::size_t i = log.rows.Size(); i-- > 0;) {
    if (log.rows.Cell(i, kDate) == given[kDate]) {
      existing = i;
      break;
    }
  }
  if (existing && !replace)
    return report.Fail(kExitRefused, given[kDate] + " is already in the log; nothing added (--replace changes it)");
  if (existing) {
    // The window's Update of that row: the row in the form, the values given typed over it.
    std::array<std::string_view, kFieldCount> cells = log.rows.Cells(*existing);
    // Fields not given keep the row's values. A row of weight 80.1 and waist 90, with only --waist
    // 89 given, becomes weight 80.1 and waist 89, and it stays in its place in the file.
    for (int field = 0; field < kFieldCount; ++field) {
      if (isGiven[field]) cells[field] = given[field];
    }
    log.rows.Replace(*existing, cells);
  } else {
    // Appended as the file's last record, which is the top row of the window's list.
    log.rows.Append(given);
  }

  std::string failure;
  if (!SaveLogRows(log, false, failure)) return report.Fail(kExitFileError, failure);
  report.Out(std::string(existing ? "Updated " : "Added ") + given[kDate] + "\n");
  return kExitOk;
}

// Whether `path` is diet.dat, there or not yet.
bool IsTheLog(const std::string& path) {
  if (platform::IsSameFile(path, kLogFileName)) return true;
  // Both from the root: a relative name that is not there yet would stay relative.
  std::error_code error;
  // The platform's same-file test cannot match a target that does not exist yet. Here both names
  // are made absolute and weakly canonical: existing parts are resolved, and the rest is kept as
  // written. Any error along the way counts as "not the log".
  const auto full = [&error](const std::string& name) {
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(name), error);
    return error ? absolute : std::filesystem::weakly_canonical(absolute, error);
  };
  const std::filesystem::path a = full(path);
  if (error) return false;
  const std::filesystem::path b = full(std::string(kLogFileName));
  return !error && a == b;
}

int Export(Words& words, const Reporter& report) {
  bool json = false;
  bool formatGiven = false;
  std::optional<std::string> file;
  while (!words.Done()) {
    const std::string word = words.Take();
    if (word == "--csv" || word == "--json") {
      // Repeating the same format is allowed; mixing --csv and --json is a usage error.
      if (formatGiven && json != (word == "--json")) return report.Usage("export takes --csv or --json, not both");
      formatGiven = true;
      json = word == "--json";
    } else if (!file && (word == "-" || word.empty() || word[0] != '-')) {
      file = word;
    } else {
      return report.Usage("export does not take " + word);
    }
  }
  if (file && file->empty()) return report.Usage("export's FILE cannot be blank");

  // A missing log is an empty one, and exporting it leaves no file behind.
  ReadLog log;
  // Without diet.dat the rows stay empty, so the export holds only the CSV header or the JSON
  // opening and closing text.
  if (platform::FileExists(kLogFileName)) {
    log = ReadLogRows();
    if (log.result.unreadable) return report.Fail(kExitFileError, kUnreadableLog);
  }

  // The list's order: the newest insertion, the file's last record, first.
  std::string text = json ? JsonOpen() : CsvHeader();
  for (std::size_t i = log.rows.Size(); i-- > 0;) {
    // JsonObject's flag is true only for the first object written, the file's last record.
    text += json ? JsonObject(log.rows.Cells(i), i + 1 == log.rows.Size()) : CsvRecord(log.rows.Cells(i));
  }
  if (json) text += JsonClose(log.rows.Empty());

  if (!file || *file == "-") {
    // Out reports false when fewer bytes were written than asked or the flush failed, and that
    // gives exit 4.
    if (!report.Out(text)) return report.Fail(kExitFileError, "the export could not be written to the output");
    return kExitOk;
  }
  // FileGiven places a relative FILE by the folder the command started in (startFolder, set in
  // Run), as the usage text promises for --folder.
  const std::string path = words.FileGiven(*file);
  if (IsTheLog(path)) return report.Fail(kExitBadInput, *file + " is the log itself; the export goes to another file");
  // errno is cleared so that DescribeSaveFailure sees the cause of this save and not a leftover
  // one.
  errno = 0;
  if (!platform::SaveFileBytes(path, text)) {
    const storage::SaveFailureText failure = storage::DescribeSaveFailure(errno, *file);
    return report.Fail(kExitFileError, *file + " was not written: " + failure.why);
  }
  return kExitOk;
}

int Report(Words& words, const Reporter& report) {
  bool openIt = false;
  while (!words.Done()) {
    const std::string word = words.Take();
    // --open is the only word taken; repeating it changes nothing.
    if (word != "--open") return report.Usage("report does not take " + word);
    openIt = true;
  }
  ReadLog log;
  if (platform::FileExists(kLogFileName)) {
    log = ReadLogRows();
    if (log.result.unreadable) return report.Fail(kExitFileError, kUnreadableLog);
  }
  const report::BoxSink box = [&report](const std::string& text, const std::string& caption) {
    report.Box(text, caption);
  };
  bool written = false;
  try {
    const std::string pageText = report::ReadTemplate(report::kPageTemplateFile, box);
    const std::string entryText = report::ReadTemplate(report::kEntryTemplateFile, box);
    // The list's order: the top row, the file's last record, first.
    const std::size_t rows = log.rows.Size();
    written = report::WriteReport(
        pageText, entryText, rows,
        [&log, rows](std::size_t row, report::EntryView& entry) { entry = log.rows.Cells(rows - 1 - row); }, {}, box);
  } catch (const std::bad_alloc&) {
    // A report too large for memory ends with the same message as a failed write, and exit 4.
    box("Could not write to report file", "Error Log");
  }
  if (!written) return kExitFileError;
  report.Out("Wrote " + platform::PathInCurrentFolder(report::kReportFile) + "\n");
  // A failed open only shows a box; the report was written, so the exit stays 0.
  if (openIt && !report.Open(report::kReportFile)) report.Box(report::NoProgramForReportText(), "Report");
  return kExitOk;
}

// The command in `args`, run in the current folder.
int RunHere(const std::string& command, Words& words, const Reporter& report) {
  if (command == "add") return Add(words, report);
  if (command == "export") return Export(words, report);
  if (command == "report") return Report(words, report);
  if (command == "import") return Import(words, report);
  return report.Usage("no command " + command);
}

// Restores the current folder when a command changed it.
class FolderGuard {
 public:
  // The folder is recorded at construction, before any Change, and it is restored only when a
  // Change succeeded.
  FolderGuard() : m_folder(platform::CurrentFolder()) {}
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;
  ~FolderGuard() {
    if (m_changed && !m_folder.empty()) (void)platform::ChangeCurrentFolder(m_folder);
  }
  // m_changed holds the result of the last Change, so a failed move leaves the current folder
  // unchanged and nothing is restored.
  bool Change(const std::string& folder) { return m_changed = platform::ChangeCurrentFolder(folder); }

 private:
  std::string m_folder;
  bool m_changed = false;
};

}  // namespace

int Run(const std::vector<std::string>& args, const Streams& streams) {
  const Reporter report(streams);
  Words words;
  std::optional<std::string> folder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // --help and --version win wherever they stand, even after the command, and before any other
    // word is checked.
    if (word == "--help" || word == "-h") {
      report.Out(kUsage);
      return kExitOk;
    }
    if (word == "--version") {
      report.Out(std::string(kProgram) + " " + GIRTH_VERSION_TEXT + "\n");
      return kExitOk;
    }
    if (IsOption(word, "--folder")) {
      Words rest{args, i + 1, {}};
      const std::optional<std::string> value = OptionValue(rest, "--folder", word);
      if (!value || value->empty()) return report.Usage("--folder needs a folder");
      folder = *value;
      // Setting i just before rest.next lets the loop's ++i resume after what OptionValue used,
      // one word or two. A later --folder overrides an earlier one.
      i = rest.next - 1;
      continue;
    }
    words.items.push_back(word);
  }
  if (words.Done()) return report.Usage("no command given");
  const std::string command = words.Take();

  FolderGuard guard;
  // The starting folder is recorded before the move, for FileGiven.
  if (folder) words.startFolder = platform::CurrentFolder();
  if (folder && !guard.Change(*folder))
    return report.Fail(kExitBadInput, "cannot use the folder " + *folder + ": " + std::strerror(errno));
  return RunHere(command, words, report);
}

int Main(int argc, char** argv, const std::function<bool(const std::string&)>& open) {
#ifdef _WIN32
  // The bytes go out as they are: CSV's CR LF must not become CR CR LF.
  (void)_setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  Streams streams;
  streams.out = [](std::string_view text) {
    // Success means every byte was written and the flush worked; err, by contrast, ignores
    // failures.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  };
  streams.err = [](std::string_view text) {
    (void)std::fwrite(text.data(), 1, text.size(), stderr);
    (void)std::fflush(stderr);
  };
  streams.open = open;
  streams.in = [](std::string& text, std::size_t maxBytes) {
#ifdef _WIN32
    (void)_setmode(_fileno(stdin), _O_BINARY);
#endif
    char buffer[1 << 16];
    // Reading goes in 64 KiB chunks until a short read, which means end of input or an error. It
    // also stops once the text passes maxBytes, so the text can exceed maxBytes by up to a chunk
    // and the caller must check the size. With maxBytes 100000, two chunks give 131072 bytes, and
    // the function returns true.
    while (text.size() <= maxBytes) {
      const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
      text.append(buffer, got);
      if (got < sizeof buffer) return std::ferror(stdin) == 0;
    }
    return true;
  };
  return Run(args, streams);
}

}  // namespace cli
