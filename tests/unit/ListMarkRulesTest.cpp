// The report list's selection mark as clicks and keys move it, where the list keeps no mark of
// its own: the row a Shift+click or Shift+arrow extends the selection from.

#include "platform/core/ListMark.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ClickCase {
  const char* name;
  int mark;  // before the click, -1 for none
  int row;   // clicked, -1 below the rows
  bool shift;
  int expected;
};

// Lets gtest name a failing case by its name instead of printing its bytes.
void PrintTo(const ClickCase& row, std::ostream* out) { *out << row.name; }

class MarkAfterClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(MarkAfterClickTest, FollowsTheClickedRowUnlessShiftExtendsFromIt) {
  const ClickCase& c = GetParam();
  EXPECT_EQ(platform::MarkAfterClick(c.mark, c.row, c.shift), c.expected);
}

// A plain click moves the mark to the clicked row. With Shift the mark stays where the selection
// began, unless there is no mark yet. A click below the rows, row -1, changes nothing, so with no
// mark the result stays -1.
INSTANTIATE_TEST_SUITE_P(Clicks, MarkAfterClickTest,
                         testing::Values(ClickCase{"APlainClickMovesIt", 2, 5, false, 5},
                                         ClickCase{"AClickOnTheMarkedRowKeepsIt", 5, 5, false, 5},
                                         ClickCase{"TheFirstClickSetsIt", -1, 0, false, 0},
                                         ClickCase{"ShiftKeepsItWhereTheSelectionBegan", 2, 5, true, 2},
                                         ClickCase{"ShiftWithoutAMarkSetsIt", -1, 5, true, 5},
                                         ClickCase{"BelowTheRowsKeepsIt", 2, -1, false, 2},
                                         ClickCase{"BelowTheRowsWithoutAMarkSetsNone", -1, -1, false, -1}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  int mark;
  int before, after;  // the focused row before and after the key, -1 for none
  bool shift, control;
  int expected;
};

// Lets gtest name a failing case by its name instead of printing its bytes.
void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

class MarkAfterKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(MarkAfterKeyTest, FollowsAPlainMoveOfTheFocus) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(platform::MarkAfterKey(c.mark, c.before, c.after, c.shift, c.control), c.expected);
}

// Only a plain move of the focus takes the mark along, whichever row the focus left. Shift or Ctrl
// keep the mark where it was. So does a key that leaves the focus where it was, 7 to 7, or leaves
// no row focused.
INSTANTIATE_TEST_SUITE_P(Keys, MarkAfterKeyTest,
                         testing::Values(KeyCase{"DownArrowTakesItAlong", 2, 2, 3, false, false, 3},
                                         KeyCase{"UpArrowTakesItAlong", 2, 2, 1, false, false, 1},
                                         KeyCase{"AMoveFromAnotherRowTakesItToo", 0, 4, 5, false, false, 5},
                                         KeyCase{"TheFirstMoveSetsIt", -1, -1, 0, false, false, 0},
                                         KeyCase{"ShiftArrowExtendsFromIt", 2, 2, 3, true, false, 2},
                                         KeyCase{"CtrlArrowMovesOnlyTheFocus", 2, 2, 3, false, true, 2},
                                         KeyCase{"AKeyThatMovesNothingKeepsIt", 2, 7, 7, false, false, 2},
                                         KeyCase{"NoFocusedRowAfterKeepsIt", 2, 2, -1, false, false, 2}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
