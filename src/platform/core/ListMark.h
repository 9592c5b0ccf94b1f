#pragma once

// The report list's selection mark as the classic list view moves it when the user clicks or
// moves with the keys: the row a Shift+click extends the selection from. (After inserts and
// removals the mark follows its row: ListView::Follow.) A backend whose list keeps no mark of
// its own follows these rules; the Win32 list view keeps it natively.

namespace platform {

// The mark after a press of the left or right button on `row` (-1: not on a row). Shift extends
// the selection from the mark, so the mark stays where the selection began, unless there is none.
int MarkAfterClick(int mark, int row, bool shift);

// The mark after a key moved the focus from row `before` to row `after` (-1: none). A plain move
// takes the mark along; with Shift or Ctrl held it stays (the selection is extended from it, or
// only the focus moved).
int MarkAfterKey(int mark, int before, int after, bool shift, bool control);

}  // namespace platform
