// The data exchange of the main dialog: the integer rule by which the count edit is read, and
// where an exchange that fails stops.

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/core/DialogBackend.h"

using namespace testing_support;

namespace {

struct IntegerCase {
  const char* reason;
  std::string text;  // what the count edit holds
  bool accepted;
  int value = 0;  // the count read, when accepted
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.reason; }

class IntegerRuleTest : public DialogTest, public ::testing::WithParamInterface<IntegerCase> {};

// The count edit is read-only and the dialog always writes a number into it, so the text is put
// there as the exchange itself puts its texts, byte for byte.
TEST_P(IntegerRuleTest, TheCountIsReadAsAnIntegerOrRefusedWithABoxThatStopsTheExchange) {
  const IntegerCase& c = GetParam();
  CGirthminderDlg& dlg = OpenMain();
  dlg.m_strDate = "2026-01-02";
  dlg.UpdateData(false);
  dlg.m_strDate.clear();
  Type(IDC_WEIGHT, "typed");
  dlg.m_nEntryCount = 99;
  platform::SetEditBytes(*dlg.Window(), IDC_COUNT, c.text);

  const bool read = dlg.UpdateData(true);

  EXPECT_EQ(dlg.m_strDate, "2026-01-02") << "the date is read before the count";
  if (c.accepted) {
    EXPECT_TRUE(read);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(dlg.m_nEntryCount, c.value);
    EXPECT_EQ(dlg.m_strWeight, "typed") << "the measurements are read after the count";
    EXPECT_TRUE(HasFocus(IDC_WEIGHT)) << "the focus stays where it was";
  } else {
    EXPECT_FALSE(read);
    ExpectOneBox("Please enter an integer.", "girthminder", MB_OK | MB_ICONEXCLAMATION, false);
    EXPECT_EQ(dlg.m_nEntryCount, 99) << "the member keeps its value";
    EXPECT_EQ(dlg.m_strWeight, "") << "the exchange stops at the count: no measurement is read";
    EXPECT_TRUE(HasFocus(IDC_COUNT)) << "the focus goes to the edit that holds no integer";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerRuleTest,
    ::testing::Values(IntegerCase{"zero", "0", true, 0}, IntegerCase{"digits", "1234", true, 1234},
                      IntegerCase{"leading zeros", "007", true, 7}, IntegerCase{"a minus sign", "-17", true, -17},
                      IntegerCase{"a plus sign", "+8", true, 8}, IntegerCase{"minus zero", "-0", true, 0},
                      IntegerCase{"blanks and tabs around it", " \t 42 \t ", true, 42},
                      IntegerCase{"the largest int", "2147483647", true, INT_MAX},
                      IntegerCase{"the smallest int", "-2147483648", true, INT_MIN},
                      IntegerCase{"many leading zeros do not overflow", "000000000000000000000000000012", true, 12},
                      IntegerCase{"nothing", "", false}, IntegerCase{"blanks only", "   ", false},
                      IntegerCase{"a tab only", "\t", false}, IntegerCase{"a sign alone", "-", false},
                      IntegerCase{"a blank between sign and digits", "- 5", false},
                      IntegerCase{"two signs", "+-5", false}, IntegerCase{"a letter after the digits", "12a", false},
                      IntegerCase{"a letter before them", "a12", false}, IntegerCase{"two numbers", "1 2", false},
                      IntegerCase{"a decimal point", "1.5", false}, IntegerCase{"a decimal comma", "1,5", false},
                      IntegerCase{"hexadecimal", "0x10", false}, IntegerCase{"an exponent", "1e3", false},
                      IntegerCase{"one past the largest int", "2147483648", false},
                      IntegerCase{"one below the smallest int", "-2147483649", false},
                      IntegerCase{"past any long", "99999999999999999999", false},
                      IntegerCase{"a vertical tab before it is no blank", "\v12", false},
                      IntegerCase{"a form feed before it is no blank", "\f12", false},
                      IntegerCase{"a vertical tab after it is no blank", "12\v", false},
                      IntegerCase{"a non-ASCII digit", "\xD9\xA1", false}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return TestNameFrom(info.param.reason); });

// The edits are spelled out here, not taken from the dialog's table, so that a table that pairs
// an edit with another field's column, member or key line shows.
using FormEditTest = DialogTest;

TEST_F(FormEditTest, EachEditIsItsFieldsColumnAndKeyLineAndEachColumnGoesBackToItsEdit) {
  CGirthminderDlg& dlg = OpenMain();
  dlg.m_strDate = "2026-01-02";
  dlg.UpdateData(false);
  Type(IDC_WEIGHT, "weight 1");
  Type(IDC_CHEST, "chest 2");
  Type(IDC_NECK, "neck 3");
  Type(IDC_ARM, "arm 4");
  Type(IDC_LEG, "leg 5");
  Type(IDC_WAIST, "waist 6");
  Click(IDC_ADD);
  const std::vector<std::string> row = {"2026-01-02", "weight 1", "chest 2", "neck 3", "arm 4", "leg 5", "waist 6"};
  EXPECT_EQ(RowTexts(0), row);

  Click(IDC_CLEAR);
  ClickRow(0);
  EXPECT_EQ((std::vector<std::string>{Text(IDC_DATE), Text(IDC_WEIGHT), Text(IDC_CHEST), Text(IDC_NECK), Text(IDC_ARM),
                                      Text(IDC_LEG), Text(IDC_WAIST)}),
            row);
  EXPECT_EQ((std::vector<std::string>{dlg.m_strDate, dlg.m_strWeight, dlg.m_strChest, dlg.m_strNeck, dlg.m_strArm,
                                      dlg.m_strLeg, dlg.m_strWaist}),
            row);

  CloseMain();
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(ReadFileBytes("diet.dat"),
            "CREATOR=GIRTHMINDER 1.0\r\nDATE=2026-01-02\r\nWEIGHT=weight 1\r\nCHEST=chest 2\r\nNECK=neck 3\r\n"
            "ARM=arm 4\r\nLEG=leg 5\r\nWAIST=waist 6\r\n");
}

}  // namespace
