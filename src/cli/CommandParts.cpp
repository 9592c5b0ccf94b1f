/*
 * Helpers the commands share. Reporter sends every message to the error output with the program's
 * name before it. OptionValue, IsOption and Words::FileGiven read the command's words and resolve
 * file names. ReadLogRows and SaveLogRows move diet.dat to and from LogRows through the storage
 * reader and the safe save.
 */
#include "cli/CommandParts.h"

#include "platform/Time.h"
#include "storage/format/LogFileName.h"
#include "storage/format/SaveFailure.h"

namespace cli {

const std::string_view kUnreadableLog =
    "diet.dat could not be read whole, so the command line leaves it alone; open it in the "
    "window or look at it before you go on.";

const std::string_view kWindowOpen =
    "a Girthminder window has diet.dat open, and would drop this change when it saves at its "
    "end; nothing changed. Close the window first (or give --force, and lose the change then).";

// Fail hands back the status it was given, so a caller can write `return report.Fail(...)` in one
// step.
int Reporter::Fail(int status, std::string_view text) const {
  m_streams.err(std::string(kProgram) + ": " + std::string(text) + "\n");
  return status;
}

int Reporter::Usage(std::string_view text) const {
  return Fail(kExitBadInput, std::string(text) + " (girthminder --help tells the commands)");
}

// Each CR LF pair in the box's text becomes a line end followed by two spaces, so the lines after
// the first stay indented under the caption: "a\r\nb" comes out as "a\n  b". A lone CR or LF is
// copied unchanged.
void Reporter::Box(const std::string& text, const std::string& caption) const {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      lines += "\n  ";
      ++i;
    } else {
      lines += text[i];
    }
  }
  m_streams.err(std::string(kProgram) + ": " + caption + ": " + lines + "\n");
}

std::string Words::FileGiven(const std::string& name) const {
  // A name is absolute when it starts with a slash or backslash, or when its second character is a
  // drive's colon. "-" means the standard input and is never joined to the start folder.
  const bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                        (name.size() > 1 && name[1] == ':');  // C:\\... on Windows
  if (startFolder.empty() || absolute || name == "-") return name;
  // The joining separator follows the start folder: a backslash anywhere in it picks a backslash.
  // No separator is added when the folder already ends with one, so "C:\work" and "a.csv" give
  // "C:\work\a.csv".
  const char separator = startFolder.find('\\') != std::string::npos ? '\\' : '/';
  return startFolder + (startFolder.back() == '/' || startFolder.back() == '\\' ? "" : std::string(1, separator)) +
         name;
}

std::optional<std::string> OptionValue(Words& words, std::string_view name, const std::string& word) {
  // "--name=" with nothing after the equals sign gives an empty value, not nothing.
  if (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=')
    return word.substr(name.size() + 1);
  // A bare name as the last word has no value to take, so it gives nothing.
  if (word != name || words.Done()) return std::nullopt;
  return words.Take();
}

bool IsOption(const std::string& word, std::string_view name) {
  return word == name ||
         (word.size() > name.size() && word.compare(0, name.size(), name) == 0 && word[name.size()] == '=');
}

ReadLog ReadLogRows() {
  ReadLog log;
  log.result = storage::ReadLogFile([&log](const MeasurementEntry& entry) { log.rows.Append(entry); });
  return log;
}

bool SaveLogRows(const ReadLog& log, bool keepBackup, std::string& failure, std::string* backup) {
  storage::LogSaveOptions options;
  options.now = CTime::GetCurrentTime().GetTime();
  // The backup is kept for good on request, and also whenever the read set hadUnwritten.
  options.keepBackupForGood = keepBackup || log.result.hadUnwritten;
  options.target = log.result.target;
  options.backupMade = backup;
  // SaveLogFile sets cause only when it fails; DescribeSaveFailure turns it into the why and what
  // texts.
  int cause = 0;
  if (storage::SaveLogFile(
          log.rows.Size(), [&log](std::size_t row, int field) { return log.rows.Cell(row, field); }, options, cause))
    return true;
  const storage::SaveFailureText text = storage::DescribeSaveFailure(cause);
  failure = std::string(storage::kLogFileName) + " was not saved: " + text.why;
  // The what part is added only when it is not empty, so the message never ends in a stray space.
  if (!text.what.empty()) failure += " " + text.what;
  return false;
}

}  // namespace cli
