/*
 * Implements ListView, which keeps the rows in a RowStore and the columns itself, and tells the
 * backend's control of every change through the ListBackend functions. A row change is bracketed
 * by Begin and End calls around the store's change. While repainting is off, text changes only
 * raise a flag and widths are only noted; the noted widths are applied on resume or before a
 * column is inserted. Inserted and removed rows are recorded as shifts that Follow replays to find
 * where a row the control knows has moved. Widths come from an ASCII advance table, with the
 * backend measuring anything else.
 */
#include "platform/core/ListCore.h"

#include <algorithm>
#include <utility>

#include "platform/Win32Types.h"
#include "platform/core/ListBackend.h"

namespace platform {

std::string_view ShownText(std::string_view text, std::string& buffer) {
  if (text.size() <= kShownBytes) return text;
  std::size_t cut = kShownBytes;
  // Back to the start of a UTF-8 character (at most three continuation bytes).
  for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) --cut;
  buffer.assign(text.substr(0, cut));
  buffer += "\xE2\x80\xA6";  // U+2026, the ellipsis
  return buffer;
}

ListView::ListView(ListControl& control)
    : m_control(control), m_store(0, [this](std::string_view text) { return MeasureText(text); }) {}

std::string ListView::Heading(int column) const {
  return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].heading : std::string{};
}

int ListView::Format(int column) const {
  return column >= 0 && column < ColumnCount() ? m_columns[static_cast<std::size_t>(column)].format : LVCFMT_LEFT;
}

int ListView::InsertRow(int index, std::span<const std::string_view> texts) {
  // An index below zero inserts at the top and one past the end appends; the caller is given the
  // index actually used.
  index = std::clamp(index, 0, Count());
  BeginRowChange(m_control, index, 1);
  m_store.Insert(index, texts);
  NoteShift(index, 1);
  EndRowChange(m_control, index, 1);
  return index;
}

bool ListView::RemoveRow(int row) {
  // For a row outside the list, nothing is told to the control or recorded as a shift.
  if (row < 0 || row >= Count()) return false;
  BeginRowChange(m_control, row, -1);
  m_store.Erase(row);
  NoteShift(row, -1);
  EndRowChange(m_control, row, -1);
  return true;
}

bool ListView::SetText(int row, int column, std::string_view text) {
  if (row < 0 || row >= Count() || column < 0 || column >= ColumnCount()) return false;
  m_store.Set(row, column, text);
  CellsChanged(row, column, column);
  return true;
}

bool ListView::SwapTexts(int row1, int row2) {
  if (row1 < 0 || row2 < 0 || row1 >= Count() || row2 >= Count()) return false;
  m_store.Swap(row1, row2);
  // A swap is reported as every column of both rows changing.
  CellsChanged(row1, 0, ColumnCount() - 1);
  CellsChanged(row2, 0, ColumnCount() - 1);
  return true;
}

void ListView::CellsChanged(int row, int firstColumn, int lastColumn) {
  // With repainting off, the control is told nothing; the flag later reaches ResumeRepaint.
  if (m_redraw)
    ShowChangedCells(m_control, row, firstColumn, lastColumn);
  else
    m_textsChangedWhileOff = true;
}

void ListView::NoteShift(int row, int delta) {
  // Only consecutive inserts at the same row are merged, which leaves Follow's result unchanged:
  // three inserts at row 0 become one shift {0, 3}. Removals are never merged.
  if (!m_shifts.empty() && delta > 0 && m_shifts.back().delta > 0 && m_shifts.back().row == row)
    m_shifts.back().delta += delta;  // a load inserts every row at the top: one shift
  else
    m_shifts.push_back({row, delta});
}

int ListView::Follow(int row) const {
  // Shifts are replayed in order. With {0, +2} and then {3, -1}, row 1 becomes 3 and is then
  // removed, giving -1; row 4 becomes 6 and then 5. Once a row is -1, the loop stops.
  for (const Shift& shift : m_shifts) {
    if (row < 0) break;
    if (shift.delta > 0) {
      if (row >= shift.row) row += shift.delta;
    } else if (row == shift.row) {
      row = -1;
    } else if (row > shift.row) {
      row += shift.delta;
    }
  }
  return row;
}

int ListView::InsertColumn(int column, std::string heading, int format) {
  ApplyPendingWidths();  // noted widths belong to the columns as they are
  column = std::clamp(column, 0, ColumnCount());
  // When the control refuses, neither the store nor the headings change.
  if (!BeginInsertColumn(m_control, column, heading, format)) return -1;
  m_store.InsertColumn(column);
  m_columns.insert(m_columns.begin() + column, Column{std::move(heading), format});
  EndInsertColumn(m_control, column);
  return column;
}

void ListView::MeasureCharacters() {
  // Control characters and 0x7F get -1, so any text containing them is measured by the backend.
  for (int c = 0; c < 128; ++c)
    m_asciiWidths[c] = c >= 0x20 && c < 0x7F ? CharacterWidth(m_control, static_cast<char>(c)) : -1;
}

void ListView::Remeasure() {
  MeasureCharacters();
  // The table is refilled first because the store remeasures through MeasureText, which reads it.
  m_store.Remeasure([this](std::string_view text) { return MeasureText(text); });
}

int ListView::MeasureText(std::string_view text) const {
  std::string buffer;
  const std::string_view shown = ShownText(text, buffer);
  int width = 0;
  for (const char ch : shown) {
    const auto byte = static_cast<unsigned char>(ch);
    // A non-ASCII byte or an unmeasured character sends the whole shown text to the backend rather
    // than summing part of it. Otherwise the advances are summed: "ab" with advances 7 and 8 gives
    // 15.
    if (byte >= 128 || m_asciiWidths[byte] < 0) return TextWidth(m_control, shown);
    width += m_asciiWidths[byte];
  }
  return width;
}

int ListView::ContentWidth(int column) const { return m_store.MaxWidth(column) + CellPadding(m_control); }

int ListView::HeadingWidth(int column) const {
  int width = FittedHeadingWidth(m_control, column);
  // The last column also fills the room the others leave. With 500 pixels of room, 300 taken by
  // the others and 60 for the heading, it gets 200. ColumnWidth counts noted widths, so this holds
  // while repainting is off.
  if (column == ColumnCount() - 1) {
    int others = 0;
    for (int c = 0; c < column; ++c) others += ColumnWidth(c);
    width = std::max(width, ColumnsRoom(m_control) - others);
  }
  return width;
}

void ListView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return;
  if (m_redraw) {
    ShowColumnWidth(m_control, column, width);
    return;
  }
  // The width is noted as the control would keep it; a width the control would refuse is dropped.
  // Columns without a noted width hold -1.
  width = KeptColumnWidth(m_control, width);
  if (width < 0) return;
  m_pendingWidths.resize(m_columns.size(), -1);
  m_pendingWidths[static_cast<std::size_t>(column)] = width;
}

int ListView::ColumnWidth(int column) const {
  // A noted width takes precedence over what the control shows now.
  if (column >= 0 && static_cast<std::size_t>(column) < m_pendingWidths.size() &&
      m_pendingWidths[static_cast<std::size_t>(column)] >= 0)
    return m_pendingWidths[static_cast<std::size_t>(column)];
  return ShownColumnWidth(m_control, column);
}

void ListView::ApplyPendingWidths() {
  std::vector<int> widths;
  // Swapping first leaves the pending list empty before the control is called, so any reads made
  // while widths are applied see the control's own widths.
  widths.swap(m_pendingWidths);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    const int width = widths[static_cast<std::size_t>(column)];
    // Asked again for the width it holds, a control may work out its layout again: only changes.
    if (width >= 0 && width != ShownColumnWidth(m_control, column)) ShowColumnWidth(m_control, column, width);
  }
}

void ListView::SetRedraw(bool redraw) {
  // Returning early when nothing changes keeps StopRepaint and ResumeRepaint from being called
  // twice in a row. The exchange hands over the flag and clears it in one step.
  if (redraw == m_redraw) return;
  m_redraw = redraw;
  if (redraw)
    ResumeRepaint(m_control, std::exchange(m_textsChangedWhileOff, false));
  else
    StopRepaint(m_control);
}

}  // namespace platform
