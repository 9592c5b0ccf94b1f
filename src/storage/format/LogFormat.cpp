#include "storage/format/LogFormat.h"

#include <utility>

#include "platform/files/TextMode.h"

namespace storage {

namespace {

constexpr std::string_view kTrailingSpace = " \t\r\n\v\f";

// The field a key line sets, or -1 for a line that is ignored. Keys match byte for byte.
int FieldOfKey(std::string_view key) {
  for (int field = 0; field < kFieldCount; ++field) {
    if (key == kFields[field].key) return field;
  }
  return -1;
}

// Where a text is in the shape of a log the writer wrote, besides a field's index (the next
// line of a record sets that field).
constexpr int kShapeStart = -1;                    // nothing read: the header comes, or the end
constexpr int kShapeRecordEnded = kFieldCount;     // a blank line comes, or the end
constexpr int kShapeRecordNext = kFieldCount + 1;  // after the header: a date, or the end
constexpr int kShapeBlankSeen = kFieldCount + 2;   // after a blank line: a date must come

// Whether the line sets the field: its key, then "=".

bool StartsWithKey(std::string_view line, int field) {
  const std::string_view key = kFields[field].key;
  return line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=';
}

// The log is handed on in pieces of about this size: few calls, little memory.
constexpr std::size_t kPieceSize = std::size_t{64} * 1024;

}  // namespace

LogParser::LogParser(std::function<void(const MeasurementEntry&)> commit, std::size_t maxLineBytes)
    : m_commit(std::move(commit)), m_maxLineBytes(maxLineBytes) {}

void LogParser::CheckShape(std::string_view line) {
  switch (m_shape) {
    case kShapeStart:
      m_unwritten = line != kLogHeader;
      m_shape = kShapeRecordNext;
      return;
    case kShapeRecordEnded:
      m_unwritten = !line.empty();
      m_shape = kShapeBlankSeen;
      return;
    case kShapeRecordNext:
    case kShapeBlankSeen:
      // A record without a date is never loaded.
      m_unwritten = !StartsWithKey(line, kDate) || line.size() == kFields[kDate].key.size() + 1;
      m_shape = kDate + 1;
      return;
    default:
      m_unwritten = !StartsWithKey(line, m_shape);
      ++m_shape;
  }
}

void LogParser::Line(std::string_view line) {
  const std::size_t last = line.find_last_not_of(kTrailingSpace);
  line = last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
  if (!m_unwritten) CheckShape(line);

  const std::size_t eq = line.find('=');
  const std::string_view key = line.substr(0, eq);
  const std::string_view value = eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);

  const int field = FieldOfKey(key);
  if (field < 0) return;
  if (field == kDate && !m_staged[kDate].empty()) m_commit(m_staged);
  m_staged[static_cast<std::size_t>(field)].assign(value);
}

bool LogParser::StopAtLongLine() {
  m_tooLong = true;
  std::string().swap(m_partial);
  return false;
}

bool LogParser::Feed(std::string_view text) {
  if (m_tooLong) return false;
  std::size_t pos = 0;
  if (!m_partial.empty()) {
    // The line begun in an earlier piece.
    const std::size_t lineEnd = text.find('\n');
    const std::size_t more = lineEnd == std::string_view::npos ? text.size() : lineEnd;
    if (more > m_maxLineBytes - m_partial.size()) return StopAtLongLine();
    m_partial += text.substr(0, more);
    if (lineEnd == std::string_view::npos) return true;
    Line(m_partial);
    m_partial.clear();
    pos = lineEnd + 1;
  }
  while (pos < text.size()) {
    const std::size_t lineEnd = text.find('\n', pos);
    const std::size_t length = (lineEnd == std::string_view::npos ? text.size() : lineEnd) - pos;
    if (length > m_maxLineBytes) return StopAtLongLine();
    if (lineEnd == std::string_view::npos) {
      m_partial.assign(text.substr(pos));  // completed by a later piece, or by Finish
      return true;
    }
    Line(text.substr(pos, length));
    pos = lineEnd + 1;
  }
  return true;
}

void LogParser::Finish() {
  // A last line without LF is read as well.
  if (!m_partial.empty()) Line(m_partial);
  m_partial.clear();
  // Ending in the middle of a record, or after a blank line, is not how the writer ends.
  if (m_shape != kShapeStart && m_shape != kShapeRecordNext && m_shape != kShapeRecordEnded) m_unwritten = true;
  if (!m_staged[kDate].empty()) m_commit(m_staged);
  m_staged = {};
}

void ParseLog(std::string_view text, const std::function<void(const MeasurementEntry&)>& commit) {
  LogParser parser(commit);
  parser.Feed(text);
  parser.Finish();
}

bool WriteLog(std::size_t count, const std::function<std::string_view(std::size_t, int)>& cell,
              const std::function<bool(std::string_view)>& write) {
  if (count == 0) return true;

  // Header, then per entry seven lines of "CR LF KEY=value" and a closing CR LF; each value's
  // LFs written as CR LF by the one text-mode encoder.
  std::string piece;
  piece.reserve(kPieceSize + 256);
  piece += kLogHeader;
  const auto append = [&piece](std::string_view bytes) { piece += bytes; };
  for (std::size_t i = 0; i < count; ++i) {
    for (int field = 0; field < kFieldCount; ++field) {
      piece += "\r\n";
      piece += kFields[field].key;
      piece += '=';
      const std::string_view value = cell(i, field);
      if (value.size() >= kPieceSize) {
        // A huge value goes on by itself rather than through the piece.
        if (!write(piece)) return false;
        piece.clear();
        bool ok = true;
        platform::EncodeTextModeTo(value, [&](std::string_view bytes) { ok = ok && write(bytes); });
        if (!ok) return false;
      } else {
        platform::EncodeTextModeTo(value, append);
      }
    }
    piece += "\r\n";
    if (piece.size() >= kPieceSize) {
      if (!write(piece)) return false;
      piece.clear();
    }
  }
  return piece.empty() || write(piece);
}

std::string FormatLog(std::size_t count, const std::function<std::string_view(std::size_t, int)>& cell) {
  std::string out;
  WriteLog(count, cell, [&out](std::string_view bytes) {
    out += bytes;
    return true;
  });
  return out;
}

}  // namespace storage
