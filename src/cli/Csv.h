#pragma once

// Reading a CSV file as the spreadsheets and trackers write it: cells split at a separator
// (a comma, a semicolon or a tab, whichever the header line uses), quoted cells that may hold
// separators, doubled quotes and line ends, lines ended by LF or CR LF, and a UTF-8 byte-order
// mark before the header.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Why `text` is no text file (UTF-16, or a NUL byte, with its line); empty when it is one.
std::string WhyNotText(std::string_view text);

// Why `text` is not UTF-8 (the line of the first bytes that are not); empty when it is.
std::string WhyNotUtf8(std::string_view text);

// `text` without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

// The separator that the first line of `text` uses most, outside quotes: ',' when it uses none.
char GuessSeparator(std::string_view text);

class CsvReader {
 public:
  CsvReader(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

  // The next record's cells; false at the end of the text. `line` is the line where the record
  // starts, counted from 1. A record of one empty cell (an empty line) is skipped. A quote that
  // is never closed ends the text: `unclosedQuote` tells so, and the record is not given.
  bool Next(std::vector<std::string>& cells, std::size_t& line);
  bool UnclosedQuote() const { return m_unclosed; }
  std::size_t UnclosedQuoteLine() const { return m_unclosedLine; }

 private:
  std::string_view m_text;
  char m_separator;
  std::size_t m_at = 0;
  std::size_t m_line = 1;
  bool m_unclosed = false;
  std::size_t m_unclosedLine = 0;
};

}  // namespace cli
