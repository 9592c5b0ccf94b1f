// Add, Update, Remove, Clear and the reversal of the row order.

#include "DialogFixture.h"

using namespace testing_support;

namespace {

// The three dates all differ, so adding these entries never raises the duplicate question.
const MeasurementEntry kA = {"2006-01-31", "82.5", "104", "41", "35", "60", "96"};
const MeasurementEntry kB = {"2006-02-07", "81.9", "103", "41", "35", "59", "95"};
const MeasurementEntry kC = {"2006-02-14", "81.0", "102", "40", "34", "59", "94"};

using EntryCommandsTest = DialogTest;

TEST_F(EntryCommandsTest, AddOnEmptyListAsksNothingAndGivesRowZero) {
  OpenMain();
  AddEntry(kA);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(AllRows(), Rows{AsRow(kA)});
  EXPECT_EQ(Text(IDC_COUNT), "1");
  EXPECT_EQ(FormTexts(), AsRow(kA)) << "the form keeps the values just added";
}

// The question comes only because kA's date is already listed; changing the weight does not change
// that.
TEST_F(EntryCommandsTest, SecondAddWithSameDateAsksAndYesAddsOnTop) {
  OpenMain();
  AddEntry(kA);
  // The answer is queued before the click because the hook takes it at the moment the question is
  // asked.
  m_answers.push_back(IDYES);
  Type(IDC_WEIGHT, "82.4");
  Click(IDC_ADD);
  ExpectOneBox("This entry is already in the list.\r\nDo you really want to add this item?", "girthminder",
               MB_YESNO | MB_ICONEXCLAMATION, true);
  MeasurementEntry newer = kA;
  newer[kWeight] = "82.4";
  EXPECT_EQ(AllRows(), (Rows{AsRow(newer), AsRow(kA)}));
  EXPECT_EQ(Text(IDC_COUNT), "2");
}

// Answering No leaves the list unchanged and keeps the typed weight in the form.
TEST_F(EntryCommandsTest, SecondAddAnsweredNoChangesNothing) {
  OpenMain();
  AddEntry(kA);
  m_answers.push_back(IDNO);
  Type(IDC_WEIGHT, "82.4");
  Click(IDC_ADD);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(AllRows(), Rows{AsRow(kA)});
  EXPECT_EQ(Text(IDC_COUNT), "1");
  EXPECT_EQ(Text(IDC_WEIGHT), "82.4");
}

// An empty date brings an error box rather than a question, and nothing is cleared from the form.
TEST_F(EntryCommandsTest, AddWithEmptyDateShowsErrorAndKeepsMeasurements) {
  OpenMain();
  AddEntry({"", "82.5", "104", "41", "35", "60", "96"});
  ExpectOneBox("Date Cannot be Blank.\r\nNo entry added.", "Error", MB_OK, false);
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  EXPECT_EQ(Text(IDC_COUNT), "0");
  EXPECT_EQ(FormTexts(), (std::vector<std::string>{"", "82.5", "104", "41", "35", "60", "96"}));
}

// Duplicates are found by exact text, so "2006-2-7" and "2006-02-07 " (with a trailing space) do
// not match kB's date; each add goes to row 0, so the list ends in the reverse of the order of
// adding.
TEST_F(EntryCommandsTest, NewEntriesGoOnTopWhateverTheirDateAndOnlyExactDatesAreDuplicates) {
  OpenMain();
  AddEntry(kB);
  AddEntry(kA);                                    // older date, still on top
  AddEntry({"2006-2-7", "", "", "", "", "", ""});  // the same day written differently: no question
  AddEntry({"2006-02-07 ", "", "", "", "", "", ""});
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(
      AllRows(),
      (Rows{{"2006-02-07 ", "", "", "", "", "", ""}, {"2006-2-7", "", "", "", "", "", ""}, AsRow(kA), AsRow(kB)}));
  EXPECT_EQ(Text(IDC_COUNT), "4");
}

TEST_F(EntryCommandsTest, UpdateChangesOnlyTheMarkedRowInPlaceWithoutAsking) {
  OpenMain();
  AddEntry(kA);
  AddEntry(kB);
  AddEntry(kC);
  // After three adds the rows are kC, kB, kA, so row 2 loads kA into the form.
  ClickRow(2);
  Type(IDC_WEIGHT, "80.0");
  // The typed weight is read into the members first; otherwise UpdateData(false) would overwrite
  // it with the old value.
  m_dialog->UpdateData(true);
  m_dialog->m_strDate = kC[kDate];  // another row's date: no question for Update
  m_dialog->UpdateData(false);
  Click(IDC_UPDATE);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(AllRows(), (Rows{AsRow(kC), AsRow(kB), {"2006-02-14", "80.0", "104", "41", "35", "60", "96"}}));
  EXPECT_EQ(Text(IDC_COUNT), "3");
}

TEST_F(EntryCommandsTest, UpdateDoesNothingWithEmptyDateOrNoMark) {
  OpenMain();
  AddEntry(kA);
  Type(IDC_WEIGHT, "70");
  Click(IDC_UPDATE);  // no mark yet
  EXPECT_EQ(AllRows(), Rows{AsRow(kA)});
  ClickRow(0);
  // The click sets the mark, and Clear empties the date, so the next Update finds a mark but no
  // date.
  Click(IDC_CLEAR);
  Type(IDC_WEIGHT, "70");
  Click(IDC_UPDATE);  // empty date
  EXPECT_EQ(AllRows(), Rows{AsRow(kA)});
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(EntryCommandsTest, RemoveDeletesOnlyTheMarkedRowOfASelection) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kA);
  AddEntry(kB);
  AddEntry(kC);
  ClickRow(0);
  // Row 0 holds kC and row 2 holds kA; only the mark, on kA, is removed.
  ClickRow(2, Held::Control);  // two rows selected, the mark on the last one clicked
  ASSERT_TRUE(dlg.m_listLog.IsItemSelected(0));
  ASSERT_TRUE(dlg.m_listLog.IsItemSelected(2));
  Click(IDC_REMOVE);
  EXPECT_EQ(AllRows(), (Rows{AsRow(kC), AsRow(kB)}));
  EXPECT_EQ(Text(IDC_COUNT), "2");
  EXPECT_EQ(FormTexts(), AsRow(kA)) << "the form keeps the removed entry";
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(EntryCommandsTest, RemoveOfTheOnlyRowLeavesItsValuesForAddToPutBack) {
  OpenMain();
  AddEntry(kA);
  Click(IDC_CLEAR);
  // Clicking refills the form that Clear emptied, so the removal leaves kA's values for Add.
  ClickRow(0);
  Click(IDC_REMOVE);
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  EXPECT_EQ(Text(IDC_COUNT), "0");
  EXPECT_EQ(FormTexts(), AsRow(kA));
  Click(IDC_REMOVE);  // no mark any more: nothing happens
  Click(IDC_ADD);
  EXPECT_EQ(AllRows(), Rows{AsRow(kA)});
}

TEST_F(EntryCommandsTest, ClearEmptiesTheFormAndLeavesListCountAndSelection) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kA);
  AddEntry(kB);
  ClickRow(1);
  Click(IDC_CLEAR);
  EXPECT_EQ(FormTexts(), std::vector<std::string>(7, ""));
  EXPECT_EQ(AllRows(), (Rows{AsRow(kB), AsRow(kA)}));
  EXPECT_EQ(Text(IDC_COUNT), "2");
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 1);
  EXPECT_TRUE(dlg.m_listLog.IsItemSelected(1));
}

class ReverseTest : public EntryCommandsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReverseTest, ReversalMovesOnlyTextsAndTwiceRestoresTheOrder) {
  const int rows = GetParam();
  CGirthminderDlg& dlg = OpenMain();
  for (int i = 0; i < rows; ++i) {
    MeasurementEntry entry = kA;
    // Each row has its own date and weight; with three rows the list shows days 12, 11, 10 and
    // after reversal 10, 11, 12.
    entry[kDate] = "2006-01-" + std::to_string(10 + i);
    entry[kWeight] = std::to_string(90 - i);
    AddEntry(entry);
  }
  const Rows before = AllRows();
  // With zero rows nothing can be clicked, and the reversal runs on an empty list.
  if (rows > 0) ClickRow(0);
  dlg.ReverseLogOrder();
  Rows reversed(before.rbegin(), before.rend());
  EXPECT_EQ(AllRows(), reversed);
  EXPECT_EQ(Text(IDC_COUNT), std::to_string(rows));
  if (rows > 0) {
    EXPECT_TRUE(dlg.m_listLog.IsItemSelected(0)) << "the selection stays on its row number";
    EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 0);
  }
  dlg.ReverseLogOrder();
  EXPECT_EQ(AllRows(), before);
}

// 0 and 1 are the edge cases, and both even and odd counts are covered, so a middle row that stays
// in place is tested too.
INSTANTIATE_TEST_SUITE_P(RowCounts, ReverseTest, ::testing::Values(0, 1, 2, 3, 6, 7));

}  // namespace
