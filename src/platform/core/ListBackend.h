#pragma once

// What a backend defines for the report list (core/ListCore.cpp): the rows, headings, widths
// and the mark's rule live in the list itself, platform::ListView; these functions are only what
// speaks to the toolkit's control. `ListControl` is the backend's own class for the control; it
// owns the ListView.

#include <string>
#include <string_view>

namespace platform {

class ListControl;

// Measuring, in the list's font. `text` is what the list shows of a cell (see ShownText).
int CharacterWidth(const ListControl& control, char ch);  // a printable ASCII character; -1 when unknown
int TextWidth(const ListControl& control, std::string_view text);
int CellPadding(const ListControl& control);                     // the room the list draws around a cell's text
int FittedHeadingWidth(const ListControl& control, int column);  // the heading's text with its room
int ColumnsRoom(const ListControl& control);                     // the width the columns share, in pixels

// Columns. A column is added in two steps around the list's own change: false from the first
// step when the control refused it (the list then adds nothing).
bool BeginInsertColumn(ListControl& control, int column, const std::string& heading, int format);
void EndInsertColumn(ListControl& control, int column);
bool HasHeader(const ListControl& control);
int ShownColumnWidth(const ListControl& control, int column);  // what the control holds now
void ShowColumnWidth(ListControl& control, int column, int width);
// The width the control would hold when given `width` (>= 0); -1 when it would refuse it.
int KeptColumnWidth(const ListControl& control, int width);

// Rows: a row inserted (delta +1) or removed (delta -1) at `row`, told before and after the
// list's store changes, whether repainting is on or off; and cells whose texts changed while it
// is on (columns first..last of a row).
void BeginRowChange(ListControl& control, int row, int delta);
void EndRowChange(ListControl& control, int row, int delta);
void ShowChangedCells(ListControl& control, int row, int firstColumn, int lastColumn);

// The selection, as the control keeps it.
int SelectionMark(ListControl& control);
void SetSelectionMark(ListControl& control, int row);
bool IsRowSelected(ListControl& control, int row);  // `row` is a row of the list
void SetExtendedStyle(ListControl& control, unsigned style);

// Repainting. Turned off, the control is told nothing until it is turned on again; then the
// backend applies the list's noted widths (ListView::ApplyPendingWidths) in its own order.
// `textsChanged`: cells were set or swapped meanwhile.
void StopRepaint(ListControl& control);
void ResumeRepaint(ListControl& control, bool textsChanged);
void Repaint(ListControl& control);

}  // namespace platform
