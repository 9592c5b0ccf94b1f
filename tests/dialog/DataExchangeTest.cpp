// The data exchange of the main dialog: the integer rule by which the count edit is read, and
// where an exchange that fails stops.

#include <climits>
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

const IntegerCase kIntegerCases[] = {
    {"zero", "0", true, 0},
    {"digits", "1234", true, 1234},
    {"leading zeros", "007", true, 7},
    {"a minus sign", "-17", true, -17},
    {"a plus sign", "+8", true, 8},
    {"minus zero", "-0", true, 0},
    {"blanks and tabs around it", " \t 42 \t ", true, 42},
    {"the largest int", "2147483647", true, INT_MAX},
    {"the smallest int", "-2147483648", true, INT_MIN},
    {"many leading zeros do not overflow", "000000000000000000000000000012", true, 12},
    {"nothing", "", false},
    {"blanks only", "   ", false},
    {"a tab only", "\t", false},
    {"a sign alone", "-", false},
    {"a blank between sign and digits", "- 5", false},
    {"two signs", "+-5", false},
    {"a letter after the digits", "12a", false},
    {"a letter before them", "a12", false},
    {"two numbers", "1 2", false},
    {"a decimal point", "1.5", false},
    {"a decimal comma", "1,5", false},
    {"hexadecimal", "0x10", false},
    {"an exponent", "1e3", false},
    {"one past the largest int", "2147483648", false},
    {"one below the smallest int", "-2147483649", false},
    {"past any long", "99999999999999999999", false},
    {"a vertical tab before it is no blank", "\v12", false},
    {"a form feed before it is no blank", "\f12", false},
    {"a vertical tab after it is no blank", "12\v", false},
    {"a non-ASCII digit", "\xD9\xA1", false},
};

using IntegerRuleTest = DialogTest;

// The count edit is read-only and the dialog always writes a number into it, so each text is
// put there as the exchange itself puts its texts, byte for byte. The cases share one window:
// under Wine each window costs seconds.
TEST_F(IntegerRuleTest, TheCountIsReadAsAnIntegerOrRefusedWithABoxThatStopsTheExchange) {
  CGirthminderDlg& dlg = OpenMain();
  for (const IntegerCase& c : kIntegerCases) {
    SCOPED_TRACE(c.reason);
    m_boxes.clear();
    dlg.m_strDate = "2026-01-02";
    dlg.UpdateData(false);
    dlg.m_strDate.clear();
    dlg.m_strWeight.clear();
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
}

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
