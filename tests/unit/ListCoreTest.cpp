// The report list's rules, kept once in the list core for every backend, through CListCtrl over
// a control of the test's own: the mark and the selection following their rows, the widths
// noted while repainting is off, the heading widths, and what of a cell is measured and shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ListCtrl.h"
#include "platform/Win32Types.h"
#include "platform/core/ListBackend.h"
#include "platform/core/ListCore.h"

namespace platform {

// The control under the list, as simple as a real one is to the list: it holds the mark, the
// selection and the column widths, and it hears of shifted rows when repainting is on or its
// selection is read. Printable ASCII is 7 pixels a character; any other text is measured here
// at 10 pixels a character, and the longest text so measured is kept.
class ListControl {
 public:
  // The core is built over this control, and MeasureCharacters runs at construction, before the
  // fixture attaches a CListCtrl to it.
  ListControl() : list(*this) { list.MeasureCharacters(); }

  // Brings the mark and the selection up to date with the rows the core reports as shifted since
  // the last call. The mark takes whatever Follow gives, and a selected row that Follow maps below
  // zero is dropped. Forgetting the shifts afterwards keeps a second call from moving the rows
  // twice. Example: mark 2 and selection {2, 3}, then row 2 deleted, gives mark -1 and selection
  // {2}.
  void ApplyShifts() {
    if (!list.HasShifts()) return;
    mark = list.Follow(mark);
    // The selection is built apart and swapped in, so every row is followed from its old number,
    // never from a number already moved.
    std::set<int> moved;
    for (const int row : selected)
      if (const int to = list.Follow(row); to >= 0) moved.insert(to);
    selected = std::move(moved);
    list.ForgetShifts();
  }

  ListView list;
  int mark = -1;
  std::set<int> selected;
  std::vector<int> widths;                      // what the control holds, per column
  std::vector<std::pair<int, int>> widthsSent;  // (column, width), in order
  // Byte size of the longest text TextWidth was asked to measure. It is mutable because the width
  // hooks take the control as const.
  mutable std::size_t longestMeasured = 0;
  // The width the columns may fill, as ColumnsRoom reports it. The heading cases compute the last
  // column's fill from this 400.
  int room = 400;
  int cellsShown = 0;        // changed cells told while repainting is on
  int resumedWithTexts = 0;  // resumes that told of texts changed meanwhile
};

// Every single character is 7 wide. With CellPadding's 12 this gives the 7 * n + 12 widths the
// heading cases expect.
int CharacterWidth(const ListControl&, char) { return 7; }

int TextWidth(const ListControl& control, std::string_view text) {
  control.longestMeasured = std::max(control.longestMeasured, text.size());
  int characters = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the five bytes
  // C3 A9 t C3 A9 count as three characters and measure 30.
  for (const char ch : text) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return 10 * characters;
}

int CellPadding(const ListControl&) { return 12; }

int FittedHeadingWidth(const ListControl& control, int column) {
  // The heading is read from the core, and its byte size is used: "Weight" gives 7 * 6 + 12 = 54.
  return 7 * static_cast<int>(control.list.Heading(column).size()) + 12;
}

int ColumnsRoom(const ListControl& control) { return control.room; }

// The one heading "refused" makes the control turn the column down, which
// AColumnTheControlRefusesIsNotAdded relies on.
bool BeginInsertColumn(ListControl&, int, const std::string& heading, int) { return heading != "refused"; }

// Each new column starts at 30 at its own position, pushing later widths one place right. The
// pending-width tests read these 30s as the widths the control holds.
void EndInsertColumn(ListControl& control, int column) { control.widths.insert(control.widths.begin() + column, 30); }

bool HasHeader(const ListControl&) { return true; }

int ShownColumnWidth(const ListControl& control, int column) {
  // A column the control does not have reads as 0 instead of being read out of range.
  return column >= 0 && column < static_cast<int>(control.widths.size())
             ? control.widths[static_cast<std::size_t>(column)]
             : 0;
}

// Over 100000 refused; any other but 0 kept between 10 and 50000.
int KeptColumnWidth(const ListControl&, int width) {
  // For example, 3 gives 10, 60000 gives 50000, 0 stays 0, and 200000 gives -1, which makes
  // ShowColumnWidth leave the column as it was.
  if (width < 0 || width > 100000) return -1;
  return width == 0 ? 0 : std::clamp(width, 10, 50000);
}

// Puts the width through the control's own rule and ignores a refusal. Each width that is kept is
// stored and also logged in widthsSent, so the tests can see what was sent and how often.
void ShowColumnWidth(ListControl& control, int column, int width) {
  width = KeptColumnWidth(control, width);
  if (width < 0) return;
  control.widths[static_cast<std::size_t>(column)] = width;
  control.widthsSent.emplace_back(column, width);
}

void BeginRowChange(ListControl&, int, int) {}

void EndRowChange(ListControl& control, int, int) {
  // Shifted rows reach the control at once only while repainting is on. While it is off they wait
  // in the core until a resume or a read of the mark or the selection.
  if (control.list.IsRedrawOn()) control.ApplyShifts();
}

void ShowChangedCells(ListControl& control, int, int, int) { ++control.cellsShown; }

int SelectionMark(ListControl& control) {
  // Waiting shifts are applied first, so the mark that is read has followed its row through the
  // changes.
  control.ApplyShifts();
  return control.mark;
}

void SetSelectionMark(ListControl& control, int row) {
  // Shifts are applied before the new mark is set. Otherwise shifts still waiting would later move
  // a mark that was set for the rows as they are now.
  control.ApplyShifts();
  control.mark = row;
}

bool IsRowSelected(ListControl& control, int row) {
  // Like SelectionMark, this follows waiting shifts before answering.
  control.ApplyShifts();
  return control.selected.count(row) != 0;
}

void SetExtendedStyle(ListControl&, unsigned) {}

void StopRepaint(ListControl&) {}

void ResumeRepaint(ListControl& control, bool textsChanged) {
  // Resuming first brings the mark and the selection up to date, then has the core send the widths
  // noted while off. The count grows only when the core reports changed texts.
  control.ApplyShifts();
  control.list.ApplyPendingWidths();
  control.resumedWithTexts += textsChanged ? 1 : 0;
}

void Repaint(ListControl&) {}

}  // namespace platform

namespace {

class ListFixture {
 protected:
  // The CListCtrl under test works through the control's ListView, so every call passes through
  // the shared core and the hooks above.
  ListFixture() { list.Attach(&control.list); }

  // Rows "r0".."r<count-1>" from the top, in one column "Date".
  void AddRows(int count) {
    list.InsertColumn(0, "Date", LVCFMT_LEFT);
    // Each row is inserted at the top, from the last down, so row i ends up holding "r<i>". With a
    // count of 0 only the column is added.
    for (int row = count - 1; row >= 0; --row) list.InsertItem(0, "r" + std::to_string(row));
  }

  platform::ListControl control;
  CListCtrl list;
};

// A row inserted (+1) or removed (-1) at `row`.
struct RowChange {
  int row;
  int delta;
};

struct MarkCase {
  const char* name;
  int mark;
  std::set<int> selected;
  bool whileOff;  // the changes are made while repainting is off
  std::vector<RowChange> changes;
  int expectedMark;
  std::set<int> expectedSelected;
};

class MarkFollowing : public ListFixture, public testing::TestWithParam<MarkCase> {};

TEST_P(MarkFollowing, TheMarkAndTheSelectionFollowTheirEntries) {
  const MarkCase& c = GetParam();
  AddRows(6);
  list.SetSelectionMark(c.mark);
  // The selection is put straight into the control; after this, only ApplyShifts moves it.
  control.selected = c.selected;
  if (c.whileOff) list.SetRedraw(false);
  for (const RowChange& change : c.changes) {
    if (change.delta > 0)
      list.InsertItem(change.row, "new");
    else
      list.DeleteItem(change.row);
  }
  if (c.whileOff) {
    EXPECT_EQ(control.mark, c.mark) << "the control hears nothing while repainting is off";
  }
  // Resuming lets the control follow every change at once, so the mark read afterwards reflects
  // all of them.
  list.SetRedraw(true);
  EXPECT_EQ(list.GetSelectionMark(), c.expectedMark);
  EXPECT_EQ(control.selected, c.expectedSelected);
  // Inserted rows read "new". A mark on a row still reading "r<old mark>" therefore shows the mark
  // stayed with its own entry, not just at the expected number.
  if (c.expectedMark >= 0) {
    EXPECT_EQ(list.GetItemText(c.expectedMark, 0), "r" + std::to_string(c.mark)) << "the marked entry";
  }
}

// ManyAtTheTopWhileOff: three inserts at 0 take the mark from 2 to 5, and one removal at 0 brings
// it back to 4. InsertedThenTheMarkedRemovedWhileOff: the insert moves the marked row to 3 and the
// selected 1 to 2, then removing row 3 clears the mark and leaves {2}. InsertedPastTheEndGoesLast:
// a row inserted at 99 of 6 lands after row 5, so nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Changes, MarkFollowing,
    testing::Values(MarkCase{"InsertedAboveMovesItDown", 2, {2, 4}, false, {{0, 1}}, 3, {3, 5}},
                    MarkCase{"InsertedAtItMovesItDown", 2, {2}, false, {{2, 1}}, 3, {3}},
                    MarkCase{"InsertedBelowKeepsIt", 2, {2}, false, {{3, 1}}, 2, {2}},
                    MarkCase{"InsertedPastTheEndGoesLast", 5, {5}, false, {{99, 1}}, 5, {5}},
                    MarkCase{"RemovedAboveMovesItUp", 2, {0, 2}, false, {{0, -1}}, 1, {1}},
                    MarkCase{"RemovingTheMarkedRowClearsIt", 2, {2, 3}, false, {{2, -1}}, -1, {2}},
                    MarkCase{"RemovedBelowKeepsIt", 2, {2}, false, {{4, -1}}, 2, {2}},
                    MarkCase{"ClearedStaysCleared", 2, {}, false, {{2, -1}, {0, 1}}, -1, {}},
                    MarkCase{"ManyAtTheTopWhileOff", 2, {2}, true, {{0, 1}, {0, 1}, {0, 1}, {0, -1}}, 4, {4}},
                    MarkCase{"InsertedThenTheMarkedRemovedWhileOff", 2, {1, 2}, true, {{0, 1}, {3, -1}}, -1, {2}},
                    MarkCase{"RemovedAndInsertedAroundItWhileOff", 3, {3}, true, {{1, -1}, {2, 1}, {5, -1}}, 3, {3}},
                    MarkCase{"NoMarkStaysNone", -1, {}, true, {{0, 1}}, -1, {}}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

struct PendingCase {
  const char* name;
  std::vector<std::pair<int, int>> set;   // (column, width) while repainting is off
  std::vector<int> expected;              // what reading gives while off, and the control holds after
  std::vector<std::pair<int, int>> sent;  // what reaches the control on resuming
};

class PendingWidths : public ListFixture, public testing::TestWithParam<PendingCase> {};

TEST_P(PendingWidths, NotedWhileOffAndSentOnceOnResuming) {
  const PendingCase& c = GetParam();
  // Each heading is inserted at 9, past the columns there are. The test needs only three columns,
  // each starting at 30.
  for (const char* heading : {"Date", "Weight", "Chest"}) list.InsertColumn(9, heading, LVCFMT_LEFT);
  list.SetRedraw(false);
  // Noting a width while off reports success even for a width the control will refuse.
  for (const auto& [column, width] : c.set) EXPECT_TRUE(list.SetColumnWidth(column, width));
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(list.GetColumnWidth(column), c.expected[static_cast<std::size_t>(column)]) << "column " << column;
  EXPECT_EQ(control.widths, (std::vector<int>{30, 30, 30})) << "nothing reaches the control while off";
  list.SetRedraw(true);
  EXPECT_EQ(control.widthsSent, c.sent);
  EXPECT_EQ(control.widths, c.expected);
}

// TheLastOneCounts: column 0 is noted as 50 and then 80, and only (0, 80) is sent.
// TheWidthTheControlHoldsIsNotSentAgain: 50 and then back to 30, which the control holds, sends
// nothing. KeptWithinTheControlsRule: reading while off already gives the kept 10, 50000 and 0.
// NegativeIsZero: -7 is read and sent as 0.
INSTANTIATE_TEST_SUITE_P(
    Widths, PendingWidths,
    testing::Values(PendingCase{"NotedAndSent", {{1, 50}}, {30, 50, 30}, {{1, 50}}},
                    PendingCase{"TheLastOneCounts", {{0, 50}, {0, 80}, {2, 90}}, {80, 30, 90}, {{0, 80}, {2, 90}}},
                    PendingCase{"TheWidthTheControlHoldsIsNotSentAgain", {{0, 50}, {0, 30}}, {30, 30, 30}, {}},
                    PendingCase{"RefusedLeavesTheControlsWidth", {{1, 200000}}, {30, 30, 30}, {}},
                    PendingCase{"KeptWithinTheControlsRule",
                                {{0, 3}, {1, 60000}, {2, 0}},
                                {10, 50000, 0},
                                {{0, 10}, {1, 50000}, {2, 0}}},
                    PendingCase{"NegativeIsZero", {{1, -7}}, {30, 0, 30}, {{1, 0}}}),
    [](const testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

class ListCoreTest : public ListFixture, public testing::Test {};

TEST_F(ListCoreTest, NotedWidthsReachTheColumnsTheyWereNotedForBeforeAColumnIsInserted) {
  AddRows(0);
  list.SetRedraw(false);
  list.SetColumnWidth(0, 70);
  // The expectations show that the noted 70 was sent as (0, 70) while Date was still column 0. The
  // new column's 30 then pushed it to column 1, and nothing was left to send on resuming.
  EXPECT_EQ(list.InsertColumn(0, "Weight", LVCFMT_LEFT), 0);
  EXPECT_EQ(control.widths, (std::vector<int>{30, 70})) << "the width went to Date, now column 1";
  EXPECT_EQ(list.GetColumnWidth(0), 30);
  list.SetRedraw(true);
  EXPECT_EQ(control.widthsSent, (std::vector<std::pair<int, int>>{{0, 70}}));
}

TEST_F(ListCoreTest, AColumnTheControlRefusesIsNotAdded) {
  AddRows(2);
  // A refused column returns -1 and leaves no column behind: the count stays 1, no text can be set
  // in it and it has no heading.
  EXPECT_EQ(list.InsertColumn(1, "refused", LVCFMT_LEFT), -1);
  EXPECT_EQ(list.GetColumnCount(), 1);
  EXPECT_FALSE(list.SetItemText(0, 1, "x"));
  EXPECT_EQ(list.GetColumnHeading(1), "");
}

TEST_F(ListCoreTest, TextsChangedWhileOffAreToldOnceOnResuming) {
  AddRows(3);
  list.SetItemText(0, 0, "a");
  // With repainting on, one changed cell is told to the control at once.
  EXPECT_EQ(control.cellsShown, 1);
  list.SetRedraw(false);
  list.SetItemText(1, 0, "b");
  list.SwapItemTexts(0, 2);
  EXPECT_EQ(control.cellsShown, 1);
  list.SetRedraw(true);
  list.SetRedraw(false);
  // An off and on with no texts changed in between must not count as a second resume with texts.
  list.SetRedraw(true);
  EXPECT_EQ(control.resumedWithTexts, 1);
  // Row 0 was set to "a" and then swapped with row 2, which still held "r2".
  EXPECT_EQ((std::vector<std::string>{list.GetItemText(0, 0), list.GetItemText(1, 0), list.GetItemText(2, 0)}),
            (std::vector<std::string>{"r2", "b", "a"}));
}

struct HeadingCase {
  const char* name;
  std::vector<std::pair<int, int>> set;  // (column, width) before
  bool whileOff;                         // those widths only noted
  int column;
  int expected;
};

class HeadingWidths : public ListFixture, public testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingWidths, FitTheHeadingAndTheLastColumnFillsTheRest) {
  const HeadingCase& c = GetParam();
  for (const char* heading : {"Date", "Weight", "Waist"}) list.InsertColumn(9, heading, LVCFMT_LEFT);
  if (c.whileOff) list.SetRedraw(false);
  for (const auto& [column, width] : c.set) list.SetColumnWidth(column, width);
  list.SetColumnWidth(c.column, LVSCW_AUTOSIZE_USEHEADER);
  EXPECT_EQ(list.GetColumnWidth(c.column), c.expected);
}

// With room 400 and columns at 30, TheLastFillsTheRest gives Waist 400 - 100 - 30 = 270. With Date
// at 390 the rest would be -20, so Waist keeps its heading's 7 * 5 + 12 = 47. While off, the noted
// 100 and 200 are subtracted instead of the control's 30s. A column other than the last only fits
// its heading.
INSTANTIATE_TEST_SUITE_P(
    Columns, HeadingWidths,
    testing::Values(HeadingCase{"AColumnFitsItsHeading", {}, false, 1, 7 * 6 + 12},
                    HeadingCase{"TheLastFillsTheRest", {{0, 100}}, false, 2, 400 - 100 - 30},
                    HeadingCase{"TheLastKeepsItsHeadingWhenTheOthersFillTheList", {{0, 390}}, false, 2, 7 * 5 + 12},
                    HeadingCase{"NotedWidthsAreTheOthers", {{0, 100}, {1, 200}}, true, 2, 400 - 300},
                    HeadingCase{"OnlyTheLastFills", {{0, 10}, {2, 10}}, false, 1, 7 * 6 + 12}),
    [](const testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

TEST_F(ListCoreTest, ContentFitsTheWidestCellAndNarrowsBackWhenItGoes) {
  list.InsertColumn(0, "Date", LVCFMT_LEFT);
  list.InsertItem(0, "abc");
  list.InsertItem(0, "\xC3\xA9t\xC3\xA9");  // measured as three characters of 10
  // The non-ASCII row measures 30, wider than "abc", so the width is the widest cell plus the
  // padding of 12.
  list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  EXPECT_EQ(list.GetColumnWidth(0), 30 + 12);
  // Ten ASCII characters at 7 each make 70, now the widest cell.
  list.InsertItem(1, "abcdefghij");
  list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  EXPECT_EQ(list.GetColumnWidth(0), 70 + 12);
  // Once that row is gone the width falls back to 42, so the widest cell is measured again rather
  // than kept.
  list.DeleteItem(1);
  list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  EXPECT_EQ(list.GetColumnWidth(0), 30 + 12);
}

// The width the test's control gives a text: 7 a character when all is printable ASCII.
int FakeWidth(std::string_view text) {
  int characters = 0;
  bool ascii = true;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    // A single byte outside 0x20..0x7E switches the whole text to 10 a character, as the control
    // measures it.
    ascii = ascii && byte >= 0x20 && byte < 0x7F;
    characters += (byte & 0xC0) != 0x80;
  }
  return (ascii ? 7 : 10) * characters;
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The three UTF-8 bytes that end every cut text.
const std::string kEllipsis = "\xE2\x80\xA6";

struct ShownCase {
  const char* name;
  std::string text;
  std::string shown;
};

class ShownTexts : public ListFixture, public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTexts, AtMostTheLimitInWholeCharactersAndAnEllipsis) {
  const ShownCase& c = GetParam();
  std::string buffer;
  // The shown text is checked on its own first, before any list is involved.
  EXPECT_EQ(platform::ShownText(c.text, buffer), c.shown);

  // The list measures what it shows, never the whole of a long value.
  list.InsertColumn(0, "Date", LVCFMT_LEFT);
  list.InsertItem(0, c.text);
  list.SetColumnWidth(0, LVSCW_AUTOSIZE);
  EXPECT_EQ(list.GetColumnWidth(0), FakeWidth(c.shown) + 12);
  // The longest text the control measured fits within the shown bytes and the ellipsis, even for
  // the megabyte value.
  EXPECT_LE(control.longestMeasured, platform::kShownBytes + kEllipsis.size());
  EXPECT_EQ(list.GetItemText(0, 0), c.text) << "the value itself stays whole";
}

// The limit is 4096 bytes. After "a", 2047 two-byte characters fill 4095 bytes, and the next would
// end at 4097. 1365 three-byte characters fill 4095, and 1024 four-byte characters fill exactly
// 4096. After "a", 1023 four-byte characters fill 4093. Text made only of continuation bytes is
// cut back by three bytes, to 4093.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShownTexts,
    testing::Values(
        ShownCase{"Short", "82.5", "82.5"}, ShownCase{"ShortNonAscii", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        ShownCase{"ExactlyTheLimit", std::string(4096, 'a'), std::string(4096, 'a')},
        ShownCase{"OneByteOver", std::string(4097, 'a'), std::string(4096, 'a') + kEllipsis},
        ShownCase{"Megabytes", std::string(std::size_t{4} << 20, 'x'), std::string(4096, 'x') + kEllipsis},
        // 'a' and then two-byte characters: byte 4096 is the second of one.
        ShownCase{"TwoByteCharacterAtTheCut", "a" + Repeat("\xC3\xA9", 3000),
                  "a" + Repeat("\xC3\xA9", 2047) + kEllipsis},
        ShownCase{"ThreeByteCharacterAtTheCut", Repeat("\xE2\x82\xAC", 2000), Repeat("\xE2\x82\xAC", 1365) + kEllipsis},
        ShownCase{"FourByteCharacterEndsAtTheCut", Repeat("\xF0\x9F\x98\x80", 2000),
                  Repeat("\xF0\x9F\x98\x80", 1024) + kEllipsis},
        ShownCase{"FourByteCharacterAtTheCut", "a" + Repeat("\xF0\x9F\x98\x80", 2000),
                  "a" + Repeat("\xF0\x9F\x98\x80", 1023) + kEllipsis},
        // Not UTF-8: no more than three bytes are given back.
        ShownCase{"OnlyContinuationBytes", std::string(5000, '\x80'), std::string(4093, '\x80') + kEllipsis}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

}  // namespace
