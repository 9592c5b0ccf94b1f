#pragma once

// What the commands share: their words, where their messages go, and the log read into
// LogRows and saved from them through the window's own reading and safe save.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/LogRows.h"
#include "storage/store/LogStore.h"

namespace cli {

inline constexpr std::string_view kProgram = "girthminder";

// Where the command's messages go, each prefixed with the program's name.
class Reporter {
 public:
  explicit Reporter(const Streams& streams) : m_streams(streams) {}
  int Fail(int status, std::string_view text) const;
  int Usage(std::string_view text) const;
  bool Out(std::string_view text) const { return m_streams.out(text); }
  // A box the window would show, as a line (or more) of the error output.
  void Box(const std::string& text, const std::string& caption) const;
  bool Open(const std::string& file) const { return m_streams.open && m_streams.open(file); }
  // The standard input, up to `maxBytes` and one more; false when it could not be read.
  bool In(std::string& text, std::size_t maxBytes) const { return m_streams.in && m_streams.in(text, maxBytes); }

 private:
  const Streams& m_streams;
};

// The command's words after its name, with --folder taken out.
struct Words {
  std::vector<std::string> items;
  std::size_t next = 0;
  // The folder the command line was started in, when --folder moved it elsewhere.
  std::string startFolder;
  bool Done() const { return next >= items.size(); }
  const std::string& Take() { return items[next++]; }
  // A file named on the command line, where the user's shell sees it: a relative name is
  // taken from the folder the command line was started in, not from --folder's.
  std::string FileGiven(const std::string& name) const;
};

// An option's value: "--name=value" or "--name value". Nothing when it has none.
std::optional<std::string> OptionValue(Words& words, std::string_view name, const std::string& word);
bool IsOption(const std::string& word, std::string_view name);

struct ReadLog {
  LogRows rows;  // file order: the first is the list's bottom row
  storage::LogReadResult result;
};

// diet.dat in the current folder, read whole (created empty when missing, as the window does).
ReadLog ReadLogRows();

// Saves `log.rows` over diet.dat with a backup (kept for good when `keepBackup`); false with
// `failure` telling the user why. `backup`, when given, gets the backup's name (none: empty).
bool SaveLogRows(const ReadLog& log, bool keepBackup, std::string& failure, std::string* backup = nullptr);

// The messages of a log that cannot be read and of a window that has it open.
extern const std::string_view kUnreadableLog;
extern const std::string_view kWindowOpen;

}  // namespace cli
