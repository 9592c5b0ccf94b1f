#pragma once

// The diet.dat format as pure code: text <-> entries. No file access, no Qt.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "log/MeasurementEntry.h"
#include "platform/files/TextLimit.h"

namespace storage {

inline constexpr std::string_view kLogHeader = "CREATOR=GIRTHMINDER 1.0";

// A record's key lines are the fields' keys (kFields, log/MeasurementEntry.h), in field order.

// Reads decoded text (LF line ends, as the text-mode reader delivers it) and calls `commit`
// once per committed record, in file order (the file's first record first).
void ParseLog(std::string_view text, const std::function<void(const MeasurementEntry&)>& commit);

// The same reading, of text that arrives in pieces split anywhere (as the file reader delivers
// it), so that a long log is never held whole: Feed each piece in order, then Finish. A line
// of more than `maxLineBytes` ends the reading: Feed returns false, that line and everything
// after it are left out, and the text counts as one that could not be read (TooLong); Finish
// still commits the record read before it.
class LogParser {
 public:
  explicit LogParser(std::function<void(const MeasurementEntry&)> commit,
                     std::size_t maxLineBytes = platform::kMaxTextBytes);
  bool Feed(std::string_view text);
  void Finish();

  // Whether a line was longer than the parser holds.
  bool TooLong() const { return m_tooLong; }

  // Whether the text held anything that WriteLog will not write back for the entries read:
  // any line but the header and whole records in the order the writer gives them (notes,
  // unknown or lower-case keys, a record cut short or without a date, extra blank lines), so
  // that a save drops bytes of the file. A file this program wrote meets nothing; trailing
  // white space is not counted, since the writer writes a value's trailing blanks itself.
  bool MetUnwritten() const { return m_unwritten; }

 private:
  void Line(std::string_view line);
  void CheckShape(std::string_view line);
  bool StopAtLongLine();

  std::function<void(const MeasurementEntry&)> m_commit;
  std::size_t m_maxLineBytes;
  // The staged entry is never reset between records: a field that a record lacks keeps the
  // value of the record before it.
  MeasurementEntry m_staged;
  std::string m_partial;  // a line not ended yet
  // Where the text is in the shape the writer gives: a field's index while a record's lines
  // come, or one of the positions in LogFormat.cpp.
  int m_shape = -1;
  bool m_unwritten = false;
  bool m_tooLong = false;
};

// The bytes of diet.dat (CR LF line ends) for `count` entries in file order, earliest first;
// `cell(i, field)` gives the text of entry i. They go to `write` in pieces of some tens of
// kilobytes (a huge value by itself), never whole; `write` returns false to stop, and then
// WriteLog returns false.
bool WriteLog(std::size_t count, const std::function<std::string_view(std::size_t, int)>& cell,
              const std::function<bool(std::string_view)>& write);

// The same bytes in one string.
std::string FormatLog(std::size_t count, const std::function<std::string_view(std::size_t, int)>& cell);

}  // namespace storage
