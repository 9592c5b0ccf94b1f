#include "cli/Import.h"

#include <algorithm>
#include <cstdint>

#include "cli/Csv.h"
#include "cli/ImportColumns.h"
#include "cli/ImportDates.h"
#include "platform/files/TextFile.h"
#include "storage/format/LogFileName.h"

namespace cli {

namespace {

using Cells = std::array<std::string_view, kFieldCount>;

constexpr std::size_t kProblemsShown = 20;

// The rows of the file as entries: the date as the log will hold it, then the six values.
struct FileRows {
  LogRows rows;
  std::vector<std::uint32_t> lines;  // the line where each row starts
  // What followed each row's date, to order the rows of one day; empty while no row had any.
  std::vector<std::string> timesOfDay;
  std::vector<std::string> problems;  // "line 7: ..." for rows that cannot be read
  std::size_t problemCount = 0;
  std::size_t withoutValues = 0;  // rows with a date and no measurement
};

std::string LowerHeading(Field field) {
  std::string name(kFields[field].heading);
  for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return name;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "0", "0.0", "0,00": what openScale and many spreadsheets write for "not measured".
bool IsZero(std::string_view text) {
  std::size_t digits = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == '0') ++i, ++digits;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    while (i < text.size() && text[i] == '0') ++i;
  }
  return digits > 0 && i == text.size();
}

bool IsBareNumber(std::string_view text) {
  bool digit = false;
  bool point = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// The report's download puts a ' before a value that a spreadsheet would take for a formula.
std::string_view WithoutFormulaGuard(std::string_view text) {
  if (text.size() >= 2 && text[0] == '\'' && std::string_view("=+-@\t\r").find(text[1]) != std::string_view::npos)
    return text.substr(1);
  return text;
}

// Why a cell cannot be a text of the log, or empty.
std::string WhyNotACell(std::string_view text, Field field) {
  if (text.find_first_of("\r\n") != std::string_view::npos) return "the " + LowerHeading(field) + " holds a line break";
  if (text.find('\x1a') != std::string_view::npos) return "the " + LowerHeading(field) + " holds a Ctrl-Z";
  if (text.size() > kMaxImportValueBytes)
    return "the " + LowerHeading(field) + " is " + std::to_string(text.size()) + " bytes long, more than a measurement";
  return {};
}

void AddProblem(FileRows& rows, std::size_t line, const std::string& why) {
  if (rows.problems.size() < kProblemsShown) rows.problems.push_back("line " + std::to_string(line) + ": " + why);
  ++rows.problemCount;
}

// One row of the file as an entry of FileRows, or a problem.
void TakeRow(const ImportColumns& columns, const std::vector<std::string>& cells, std::size_t line, FileRows& rows) {
  if (std::all_of(cells.begin(), cells.end(), [](const std::string& cell) { return Trimmed(cell).empty(); })) return;
  const auto cellAt = [&cells](int column) -> std::string_view {
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? std::string_view(cells[column]) : "";
  };
  std::array<std::string, kFieldCount> entry;
  std::string timeOfDay;
  const bool own = columns.shape == ImportShape::OwnExport;
  if (own) {
    if (cells.size() > kFieldCount) return AddProblem(rows, line, "it has more cells than the header names");
    for (int field = 0; field < kFieldCount; ++field) entry[field] = cellAt(field);
    if (entry[kDate].empty()) return AddProblem(rows, line, "it has no date");
  } else {
    std::string_view dateText = Trimmed(cellAt(columns.column[kDate]));
    if (dateText.empty() && columns.dateAsTyped >= 0) dateText = Trimmed(cellAt(columns.dateAsTyped));
    std::string why;
    const std::optional<ImportDay> day = ReadImportDay(dateText, why);
    if (!day) return AddProblem(rows, line, why);
    entry[kDate] = day->day;
    timeOfDay = day->timeOfDay;
    bool anyValue = false;
    for (int field = kWeight; field < kFieldCount; ++field) {
      std::string_view value = Trimmed(WithoutFormulaGuard(cellAt(columns.column[field])));
      if (IsZero(value)) value = {};
      entry[field] = value;
      if (!value.empty() && IsBareNumber(value)) entry[field] += columns.unit[field];
      anyValue = anyValue || !value.empty();
    }
    if (!anyValue) {
      ++rows.withoutValues;
      return;
    }
  }
  for (int field = 0; field < kFieldCount; ++field) {
    const std::string why = WhyNotACell(entry[field], static_cast<Field>(field));
    if (!why.empty()) return AddProblem(rows, line, why);
  }
  rows.rows.Append(entry);
  rows.lines.push_back(static_cast<std::uint32_t>(line));
  if (!own && (!timeOfDay.empty() || !rows.timesOfDay.empty())) {
    rows.timesOfDay.resize(rows.rows.Size() - 1);
    rows.timesOfDay.push_back(std::move(timeOfDay));
  }
}

// One entry of the file, ready to meet the log: its row in FileRows::rows, where the rows of
// one day taken together are one more row, and the line where it starts.
struct Incoming {
  std::uint32_t row = 0;
  std::uint32_t line = 0;
};

// The file's entries in the order they go into the log: the own export's in its rows' order
// from the bottom up (it lists the newest first); others by day, oldest first, with the rows
// of one day taken together, each measurement from the day's first row that gives it.
std::vector<Incoming> IncomingEntries(FileRows& file, bool own, std::size_t& merged) {
  std::vector<Incoming> incoming;
  merged = 0;
  const std::size_t count = file.rows.Size();
  incoming.reserve(count);
  if (own) {
    for (std::size_t i = count; i-- > 0;) incoming.push_back({static_cast<std::uint32_t>(i), file.lines[i]});
    return incoming;
  }
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&file](std::uint32_t a, std::uint32_t b) {
    const std::string_view dayA = file.rows.Cell(a, kDate);
    const std::string_view dayB = file.rows.Cell(b, kDate);
    if (dayA != dayB) return dayA < dayB;
    return !file.timesOfDay.empty() && file.timesOfDay[a] < file.timesOfDay[b];
  });
  Cells day;
  bool dayMerged = false;
  // A day of several rows becomes a row of its own. Its texts are views of the file's rows:
  // Append copies them, and the rows' blocks stay where they are.
  const auto endDay = [&] {
    if (!dayMerged) return;
    file.rows.Append(day);
    incoming.back().row = static_cast<std::uint32_t>(file.rows.Size() - 1);
    dayMerged = false;
  };
  for (const std::uint32_t i : order) {
    const Cells cells = file.rows.Cells(i);
    if (!incoming.empty() && day[kDate] == cells[kDate]) {
      ++merged;
      dayMerged = true;
      for (int field = kWeight; field < kFieldCount; ++field) {
        if (day[field].empty()) day[field] = cells[field];
      }
      continue;
    }
    endDay();
    day = cells;
    incoming.push_back({i, file.lines[i]});
  }
  endDay();
  return incoming;
}

// The log's rows by date, and for each date the top one, as the window's duplicate test finds it.
class DateIndex {
 public:
  explicit DateIndex(const LogRows& rows) : m_rows(rows), m_order(rows.Size()) {
    for (std::size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<std::uint32_t>(i);
    std::sort(m_order.begin(), m_order.end(), [&rows](std::uint32_t a, std::uint32_t b) {
      const std::string_view dateA = rows.Cell(a, kDate);
      const std::string_view dateB = rows.Cell(b, kDate);
      return dateA != dateB ? dateA < dateB : a > b;
    });
  }
  std::optional<std::size_t> Find(std::string_view date) const {
    const auto at =
        std::lower_bound(m_order.begin(), m_order.end(), date,
                         [this](std::uint32_t row, std::string_view d) { return m_rows.Cell(row, kDate) < d; });
    if (at == m_order.end() || m_rows.Cell(*at, kDate) != date) return std::nullopt;
    return *at;
  }

 private:
  const LogRows& m_rows;
  std::vector<std::uint32_t> m_order;
};

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// "the date from "dateTime", weight from "weight", ...".
std::string ColumnsUsed(const ImportColumns& columns) {
  std::string text;
  for (int field = 0; field < kFieldCount; ++field) {
    if (columns.column[field] < 0) continue;
    if (!text.empty()) text += ", ";
    text += (field == kDate ? "the date" : LowerHeading(static_cast<Field>(field))) + " from \"" +
            columns.names[columns.column[field]] + "\"";
  }
  return text;
}

// What differs between the log's entry and the file's: "weight 82.5 in the log, 82.1 in the file".
// The own export gives every field, even an empty one; other files only the values they have.
std::string Differences(const Cells& log, const Cells& file, bool own) {
  std::string text;
  for (int field = kWeight; field < kFieldCount; ++field) {
    if ((!own && file[field].empty()) || log[field] == file[field]) continue;
    if (!text.empty()) text += "; ";
    const auto shown = [](std::string_view value) { return value.empty() ? std::string("none") : std::string(value); };
    text += LowerHeading(static_cast<Field>(field)) + " " + shown(log[field]) + " in the log, " + shown(file[field]) +
            " in the file";
  }
  return text;
}

struct Options {
  std::string file;  // as given
  std::string path;  // where it is from the current folder
  bool dryRun = false;
  bool replace = false;
  bool force = false;
};

// Reads the file (or the standard input for "-") into `text`; false when it cannot be, with the
// message given.
bool ReadInput(const std::string& file, const Reporter& report, std::string& text) {
  bool tooLong = false;
  if (file == "-") {
    if (!report.In(text, kMaxImportBytes)) {
      report.Fail(kExitBadInput, "the standard input could not be read");
      return false;
    }
  } else if (!platform::FileExists(file)) {
    report.Fail(kExitBadInput, "there is no file " + file);
    return false;
  } else {
    const platform::TextReadStatus read = platform::ReadTextFileInPieces(file, [&text](std::string_view piece) {
      if (text.size() + piece.size() > kMaxImportBytes) return false;
      text += piece;
      return true;
    });
    if (read != platform::TextReadStatus::Ok && read != platform::TextReadStatus::TooLong) {
      report.Fail(kExitBadInput, file + " could not be read");
      return false;
    }
    tooLong = read == platform::TextReadStatus::TooLong;
  }
  if (tooLong || text.size() > kMaxImportBytes) {
    report.Fail(kExitBadInput, (file == "-" ? std::string("the standard input") : file) + " holds more than " +
                                   std::to_string(kMaxImportBytes >> 20) +
                                   " MiB, more than one import takes; split it into smaller files");
    return false;
  }
  return true;
}

int ReadOptions(Words& words, const Reporter& report, Options& options) {
  bool haveFile = false;
  while (!words.Done()) {
    const std::string word = words.Take();
    if (word == "--dry-run") {
      options.dryRun = true;
    } else if (word == "--replace") {
      options.replace = true;
    } else if (word == "--force") {
      options.force = true;
    } else if (!haveFile && !word.empty() && (word == "-" || word[0] != '-')) {
      options.file = word;
      options.path = words.FileGiven(word);
      haveFile = true;
    } else {
      return report.Usage("import does not take " + word);
    }
  }
  if (!haveFile) return report.Usage("import needs a CSV file to read (or - for the standard input)");
  return kExitOk;
}

// The file read into rows, or the status of its refusal, with the messages given.
int ReadImportFile(const std::string& file, std::string_view shownName, const Reporter& report, ImportColumns& columns,
                   FileRows& rows) {
  const auto refuse = [&](const std::string& why) {
    return report.Fail(kExitBadInput, std::string(shownName) + " cannot be imported: " + why);
  };
  std::string input;
  if (!ReadInput(file, report, input)) return kExitBadInput;
  if (const std::string why = WhyNotText(input); !why.empty()) return refuse(why);

  const std::string_view text = WithoutByteOrderMark(input);
  CsvReader reader(text, GuessSeparator(text));
  std::vector<std::string> cells;
  std::size_t line = 0;
  if (!reader.Next(cells, line))
    return refuse(reader.UnclosedQuote() ? "a quote on line 1 is never closed" : "it is empty");
  std::string why;
  columns = FindImportColumns(cells, why);
  // The own export gives back the log's bytes as they are, also those of an old 8-bit code page.
  if (columns.shape != ImportShape::OwnExport) {
    if (const std::string notUtf8 = WhyNotUtf8(text); !notUtf8.empty()) return refuse(notUtf8);
  }
  if (!why.empty()) return refuse(why);

  // Every row takes a line, so a file of more lines is refused before any is read; a line break
  // inside a quoted cell would make its row one that cannot be read anyway.
  if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) > kMaxImportRows + 1)
    return refuse("it holds more than " + std::to_string(kMaxImportRows) + " rows; split it into smaller files");
  std::size_t rowCount = 0;
  while (reader.Next(cells, line)) {
    if (++rowCount > kMaxImportRows)
      return refuse("it holds more than " + std::to_string(kMaxImportRows) + " rows; split it into smaller files");
    TakeRow(columns, cells, line, rows);
  }
  if (reader.UnclosedQuote())
    AddProblem(rows, reader.UnclosedQuoteLine(), "a quote opens a cell that is never closed, to the end of the file");
  if (rows.problemCount == 0) return kExitOk;
  for (const std::string& problem : rows.problems) report.Fail(kExitBadInput, std::string(shownName) + " " + problem);
  if (rows.problemCount > rows.problems.size())
    report.Fail(kExitBadInput, "and " + Plural(rows.problemCount - rows.problems.size(), "more row", "more rows") +
                                   " that cannot be read");
  return refuse(Plural(rows.problemCount, "row", "rows") + " cannot be read; nothing imported, " +
                std::string(storage::kLogFileName) + " is unchanged");
}

// The file's entries against the log's entry of each date.
struct Matches {
  std::vector<const Incoming*> added;
  std::vector<std::pair<std::size_t, const Incoming*>> differing;  // the log's row, the file's entry
  std::size_t same = 0;
};

Matches Match(const LogRows& log, const FileRows& file, const std::vector<Incoming>& incoming, bool own) {
  Matches matches;
  const DateIndex index(log);
  for (const Incoming& entry : incoming) {
    const Cells cells = file.rows.Cells(entry.row);
    const std::optional<std::size_t> row = index.Find(cells[kDate]);
    if (!row) {
      matches.added.push_back(&entry);
    } else if (Differences(log.Cells(*row), cells, own).empty()) {
      ++matches.same;
    } else {
      matches.differing.emplace_back(*row, &entry);
    }
  }
  return matches;
}

// What the import does (or would do, in a dry run), before it does it.
std::string Plan(const Options& options, std::string_view shownName, const ImportColumns& columns, const FileRows& file,
                 std::size_t merged, const LogRows& log, const Matches& matches) {
  const bool own = columns.shape == ImportShape::OwnExport;
  std::string text = "Reading " + std::string(shownName) + " as " + std::string(ShapeName(columns.shape)) + ": " +
                     ColumnsUsed(columns) + ".\n";
  text += Plural(matches.added.size(), "entry", "entries") + (options.dryRun ? " would be added, " : " to add, ") +
          std::to_string(matches.same) + " already in the log with the same values (skipped), " +
          Plural(matches.differing.size(), "date", "dates") + " in the log with other values (" +
          (!options.replace ? "left alone; --replace takes the file's"
           : options.dryRun ? "would be replaced by the file's"
                            : "replaced by the file's") +
          ").\n";
  for (const auto& [row, entry] : matches.differing) {
    text += "  " + std::string(file.rows.Cell(entry->row, kDate)) + " (line " + std::to_string(entry->line) + "): " +
            (own ? std::string("another entry in the log")
                 : Differences(log.Cells(row), file.rows.Cells(entry->row), own)) +
            "\n";
  }
  if (merged > 0)
    text += Plural(merged, "row is on a day", "rows are on a day") +
            " of an earlier row: each measurement of a day comes from its first row that gives it.\n";
  if (file.withoutValues > 0)
    text += Plural(file.withoutValues, "row has", "rows have") + " a date and no measurement (skipped).\n";
  return text;
}

// The matches put into the log's rows: the differing entries replaced when asked, the new ones
// on top.
void Apply(const Options& options, const Matches& matches, const FileRows& file, bool own, LogRows& log) {
  if (options.replace) {
    for (const auto& [row, entry] : matches.differing) {
      Cells cells = log.Cells(row);
      const Cells given = file.rows.Cells(entry->row);
      for (int field = kWeight; field < kFieldCount; ++field) {
        if (own || !given[field].empty()) cells[field] = given[field];
      }
      // The cells may be the log's own: a row's new texts go after its old ones, which stay.
      log.Replace(row, cells);
    }
  }
  for (const Incoming* entry : matches.added) log.Append(file.rows.Cells(entry->row));
}

}  // namespace

int Import(Words& words, const Reporter& report) {
  Options options;
  if (const int status = ReadOptions(words, report, options); status != kExitOk) return status;
  const std::string_view shownName = options.file == "-" ? "the standard input" : std::string_view(options.file);
  ImportColumns columns;
  FileRows file;
  if (const int status = ReadImportFile(options.path, shownName, report, columns, file); status != kExitOk)
    return status;
  const bool own = columns.shape == ImportShape::OwnExport;
  std::size_t merged = 0;
  const std::vector<Incoming> incoming = IncomingEntries(file, own, merged);

  if (!options.dryRun && !options.force && platform::IsMarkedInUse(storage::kLogFileName))
    return report.Fail(kExitWindowOpen, kWindowOpen);
  ReadLog log;
  if (platform::FileExists(storage::kLogFileName)) {
    log = ReadLogRows();
    if (log.result.unreadable) return report.Fail(kExitFileError, kUnreadableLog);
  }
  const Matches matches = Match(log.rows, file, incoming, own);
  std::string summary = Plan(options, shownName, columns, file, merged, log.rows, matches);
  const int result = matches.differing.empty() || options.replace ? kExitOk : kExitRefused;
  if (options.dryRun || (matches.added.empty() && (!options.replace || matches.differing.empty()))) {
    summary +=
        options.dryRun ? "Nothing changed (--dry-run).\n" : std::string(storage::kLogFileName) + " is unchanged.\n";
    report.Out(summary);
    return result;
  }

  Apply(options, matches, file, own, log.rows);
  std::string failure;
  std::string backup;
  if (!SaveLogRows(log, true, failure, &backup)) {
    report.Out(summary);
    return report.Fail(kExitFileError, failure + " Nothing imported.");
  }
  summary +=
      "Done: " + Plural(matches.added.size(), "entry", "entries") + " added" +
      (options.replace ? ", " + Plural(matches.differing.size(), "entry", "entries") + " replaced" : std::string()) +
      ".\n";
  summary += backup.empty() ? "The log was empty before, so there was nothing to back up.\n"
                            : "The log as it was is kept as " + platform::PathInCurrentFolder(backup) +
                                  " (a backup that is never removed): put it back as " +
                                  std::string(storage::kLogFileName) + " to undo the import.\n";
  report.Out(summary);
  return result;
}

}  // namespace cli
