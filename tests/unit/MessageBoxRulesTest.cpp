// The classic message box where the toolkit has none: the buttons and icon of a box type,
// whether it can be dismissed, and what it answers.

#include "platform/core/MessageBoxRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::BoxButtons;
using platform::BoxIcon;
using platform::BoxPress;

// One row of the type table: the type word passed in, with the button set, icon and close-box
// answer expected from it; `name` also names the test instance.
struct TypeCase {
  const char* name;
  UINT type;
  BoxButtons buttons;
  BoxIcon icon;
  bool closeBox;
};

// googletest calls this to print a failing parameter, so a failure shows the row's name instead of
// its raw bytes.
void PrintTo(const TypeCase& row, std::ostream* out) { *out << row.name; }

class MessageBoxTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(MessageBoxTypeTest, ShowsItsButtonsAndIcon) {
  const TypeCase& c = GetParam();
  EXPECT_EQ(platform::ButtonsOf(c.type), c.buttons);
  EXPECT_EQ(platform::IconOf(c.type), c.icon);
  // The close box is asked of the button set alone, not of the type word, so neither the icon nor
  // the higher bits can change it; in these rows an Ok box has one and a Yes/No box has none.
  EXPECT_EQ(platform::HasCloseBox(platform::ButtonsOf(c.type)), c.closeBox);
}

// The last argument names each instance after its row, so every name must be distinct and made
// only of letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxTypeTest,
    testing::Values(
        TypeCase{"PlainOk", MB_OK, BoxButtons::Ok, BoxIcon::None, true},
        TypeCase{"OkWithStop", MB_OK | MB_ICONHAND, BoxButtons::Ok, BoxIcon::Stop, true},
        TypeCase{"OkWithExclamation", MB_OK | MB_ICONEXCLAMATION, BoxButtons::Ok, BoxIcon::Exclamation, true},
        TypeCase{"OkWithInformation", MB_OK | MB_ICONASTERISK, BoxButtons::Ok, BoxIcon::Information, true},
        TypeCase{"YesNoQuestion", MB_YESNO | MB_ICONQUESTION, BoxButtons::YesNo, BoxIcon::Question, false},
        TypeCase{"YesNoWithoutIcon", MB_YESNO, BoxButtons::YesNo, BoxIcon::None, false},
        // The icon and the buttons are separate fields: neither is read from the other.
        TypeCase{"YesNoWithExclamation", MB_YESNO | MB_ICONEXCLAMATION, BoxButtons::YesNo, BoxIcon::Exclamation, false},
        // Bits beyond the two fields (the default button, modality) change neither.
        TypeCase{"HigherBitsChangeNothing", MB_YESNO | MB_ICONHAND | 0x2100u, BoxButtons::YesNo, BoxIcon::Stop, false}),
    [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// One row of the answer table: the buttons the box showed, how it was closed, and the result code
// expected back.
struct AnswerCase {
  const char* name;
  BoxButtons buttons;
  BoxPress press;
  int expected;
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class MessageBoxAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(MessageBoxAnswerTest, IsTheButtonPressed) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(platform::AnswerOf(c.buttons, c.press), c.expected);
}

// A dismissal answers as the Ok button for an Ok box and as No for a Yes/No box, so in both rows
// the answer is a button the box showed.
INSTANTIATE_TEST_SUITE_P(Answers, MessageBoxAnswerTest,
                         testing::Values(AnswerCase{"OkIsOk", BoxButtons::Ok, BoxPress::Ok, IDOK},
                                         AnswerCase{"AnOkBoxDismissedIsOk", BoxButtons::Ok, BoxPress::Dismissed, IDOK},
                                         AnswerCase{"YesIsYes", BoxButtons::YesNo, BoxPress::Yes, IDYES},
                                         AnswerCase{"NoIsNo", BoxButtons::YesNo, BoxPress::No, IDNO},
                                         AnswerCase{"AQuestionDismissedFromOutsideIsNo", BoxButtons::YesNo,
                                                    BoxPress::Dismissed, IDNO}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

}  // namespace
