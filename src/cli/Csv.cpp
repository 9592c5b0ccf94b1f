/*
 * Screens raw bytes and splits them into CSV records. WhyNotText and WhyNotUtf8 reject input that
 * is not UTF-8 text, and WithoutByteOrderMark drops a leading byte-order mark. GuessSeparator
 * picks the separator from the first line. CsvReader then walks the text one record per call,
 * keeping its position, its line count and any unclosed quote between calls.
 */
#include "cli/Csv.h"

#include <algorithm>
#include <array>

#include "cli/Utf8.h"

namespace cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string WhyNotText(std::string_view text) {
  // FF FE and FE FF are the byte-order marks of UTF-16 little and big endian.
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    return "it is UTF-16 text; save it as CSV in UTF-8";
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return {};
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
  return "it holds a NUL byte on line " + std::to_string(line) + ", so it is no text file";
}

std::string WhyNotUtf8(std::string_view text) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n') ++line;
    const std::size_t length = Utf8SequenceAt(text, at);
    // A zero length from Utf8SequenceAt is taken as bytes that are not UTF-8.
    if (length == 0)
      return "line " + std::to_string(line) + " holds bytes that are not UTF-8 text; save the file as CSV in UTF-8";
    at += length;
  }
  return {};
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

char GuessSeparator(std::string_view text) {
  constexpr std::array<char, 3> kSeparators{',', ';', '\t'};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (const char c : text) {
    // Quotes toggle a flag, so separators and line ends inside quoted header cells are not
    // counted.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) break;
    for (std::size_t i = 0; i < kSeparators.size(); ++i) {
      if (!quoted && c == kSeparators[i]) ++counts[i];
    }
  }
  // A tie goes to the earlier separator in list order, so a line with none gives ','. For
  // "a;b,c;d" the counts are one comma and two semicolons, so ';' wins.
  std::size_t best = 0;
  for (std::size_t i = 1; i < kSeparators.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kSeparators[best];
}

bool CsvReader::Next(std::vector<std::string>& cells, std::size_t& line) {
  // The loop repeats only to skip empty records. Once an unclosed quote is seen, every later call
  // returns false.
  while (m_at < m_text.size() && !m_unclosed) {
    cells.assign(1, std::string());
    line = m_line;
    bool quoted = false;
    std::size_t quoteLine = 0;
    for (; m_at < m_text.size(); ++m_at) {
      const char c = m_text[m_at];
      if (quoted) {
        if (c == '"' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '"') {
          cells.back() += '"';
          ++m_at;
        } else if (c == '"') {
          quoted = false;
        } else {
          // LFs inside a quoted cell are counted, so later records still get their true starting
          // lines.
          if (c == '\n') ++m_line;
          cells.back() += c;
        }
      } else if (c == '"') {
        // A quote inside unquoted text also opens quoting, so a"b"c reads as abc.
        quoted = true;
        quoteLine = m_line;
      } else if (c == m_separator) {
        cells.emplace_back();
      } else if (c == '\n' || (c == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n')) {
        m_at += c == '\r' ? 2 : 1;
        ++m_line;
        break;
      } else {
        cells.back() += c;
      }
    }
    if (quoted) {
      m_unclosed = true;
      m_unclosedLine = quoteLine;
      return false;
    }
    // Only a truly empty line is skipped: ",," gives three empty cells and is returned.
    if (cells.size() == 1 && cells[0].empty()) continue;
    return true;
  }
  return false;
}

}  // namespace cli
