#pragma once

// The report list once for every backend: the rows, the headings and their formats, the column
// widths noted while repainting is off, the rule by which the mark and the selection follow
// their rows, the automatic widths and what of a cell is measured and shown. This is the
// platform::ListView that a CListCtrl is attached to; it lives in the backend's control, which
// hears of every change through the functions of core/ListBackend.h.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rows/RowStore.h"

namespace platform {

class ListControl;

// What the list shows and measures of a cell: the text itself, or for one longer than
// kShownBytes its first whole UTF-8 characters within that many bytes and an ellipsis, built in
// `buffer`. The stored text stays whole; only what is drawn and measured is bounded, so that a
// value of megabytes costs no more to paint or to fit than one of a few thousand characters.
inline constexpr std::size_t kShownBytes = 4096;
std::string_view ShownText(std::string_view text, std::string& buffer);

class ListView {
 public:
  explicit ListView(ListControl& control);
  ListView(const ListView&) = delete;
  ListView& operator=(const ListView&) = delete;

  const RowStore& Store() const { return m_store; }
  int Count() const { return m_store.Count(); }
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  // Empty for a column outside the list; a column outside the list is left-aligned.
  std::string Heading(int column) const;
  int Format(int column) const;

  int InsertRow(int index, std::span<const std::string_view> texts);  // `index` is clamped
  bool SetText(int row, int column, std::string_view text);
  bool RemoveRow(int row);
  bool SwapTexts(int row1, int row2);
  int InsertColumn(int column, std::string heading, int format);  // -1 when the control refused

  // A cell's width in pixels: what is shown of it, in the list's font. Printable ASCII is
  // summed from a table of advances; anything else is measured by the backend.
  int MeasureText(std::string_view text) const;
  // Takes the table of advances from the backend, once its font is set.
  void MeasureCharacters();
  // After the font changed: the table again and every cell measured again.
  void Remeasure();

  int ContentWidth(int column) const;  // fits the widest cell
  int HeadingWidth(int column) const;  // fits the heading; the last column also fills the rest
  // A column's width in pixels. While repainting is off, widths are only noted and reach the
  // control once, when it is turned on again, so that autosizing (three widths per column)
  // moves no column back and forth; reading gives back what the control will hold.
  void SetColumnWidth(int column, int width);
  int ColumnWidth(int column) const;
  void ApplyPendingWidths();  // the noted widths to the control; the backend calls it on resume

  bool IsRedrawOn() const { return m_redraw; }
  void SetRedraw(bool redraw);

  // The rows inserted and removed since the backend last let go of them. A row the control
  // knows (the mark, the focus, a selected row) follows its entry: a row inserted at or above
  // it moves it down, one removed above it moves it up, and removing it gives -1.
  bool HasShifts() const { return !m_shifts.empty(); }
  int Follow(int row) const;
  void ForgetShifts() { m_shifts.clear(); }

  ListControl& Control() const { return m_control; }

 private:
  struct Column {
    std::string heading;
    int format;
  };
  struct Shift {
    int row;
    int delta;  // rows inserted at `row`, or -1 for the row removed there
  };
  void NoteShift(int row, int delta);
  void CellsChanged(int row, int firstColumn, int lastColumn);

  ListControl& m_control;
  RowStore m_store;
  std::vector<Column> m_columns;
  int m_asciiWidths[128] = {};  // advance of each printable ASCII character, -1 for the others
  bool m_redraw = true;
  bool m_textsChangedWhileOff = false;
  std::vector<Shift> m_shifts;
  std::vector<int> m_pendingWidths;  // per column while repainting is off, -1 for none
};

}  // namespace platform
