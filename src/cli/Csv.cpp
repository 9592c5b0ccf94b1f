#include "cli/Csv.h"

#include <array>

namespace cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are not one.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string WhyNotUtf8Text(std::string_view text) {
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    return "it is UTF-16 text; save it as CSV in UTF-8";
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\0') return "it holds a NUL byte on line " + std::to_string(line) + ", so it is no text file";
    if (text[at] == '\n') ++line;
    const std::size_t length = Utf8SequenceAt(text, at);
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
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) break;
    for (std::size_t i = 0; i < kSeparators.size(); ++i) {
      if (!quoted && c == kSeparators[i]) ++counts[i];
    }
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < kSeparators.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kSeparators[best];
}

bool CsvReader::Next(std::vector<std::string>& cells, std::size_t& line) {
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
          if (c == '\n') ++m_line;
          cells.back() += c;
        }
      } else if (c == '"') {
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
    if (cells.size() == 1 && cells[0].empty()) continue;
    return true;
  }
  return false;
}

}  // namespace cli
