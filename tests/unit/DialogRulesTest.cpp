// The classic dialog's rules that a backend follows where its toolkit does not: dialog units to
// pixels, the label that names an edit for screen readers, and what a key means in a dialog.

#include "platform/core/DialogRules.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace {

using platform::DialogKey;
using platform::DialogKeyAction;
using platform::KeyModifiers;
using platform::PixelRect;

// ---- dialog units ------------------------------------------------------------------------

struct UnitsCase {
  const char* name;
  int widthOfLetters;  // "A".."Z" "a".."z" together, in pixels
  int lineHeight;
  int x, y, cx, cy;  // dialog units
  PixelRect expected;
};

void PrintTo(const UnitsCase& row, std::ostream* out) { *out << row.name; }

class DialogUnitsTest : public testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnitsTest, BecomePixelsOfTheDialogFont) {
  const UnitsCase& c = GetParam();
  const platform::DialogBaseUnits base = platform::BaseUnitsFromFont(c.widthOfLetters, c.lineHeight);
  const PixelRect pixels = platform::DialogUnitsToPixels(base, c.x, c.y, c.cx, c.cy);
  EXPECT_EQ(pixels.x, c.expected.x);
  EXPECT_EQ(pixels.y, c.expected.y);
  EXPECT_EQ(pixels.width, c.expected.width);
  EXPECT_EQ(pixels.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DialogUnitsTest,
    testing::Values(
        // 260 / 26 = 10, (10 + 1) / 2 = 5: four units across are one average character.
        UnitsCase{"FourUnitsAcrossAreOneCharacterEightDownOneLine", 260, 13, 4, 8, 40, 16, {5, 13, 50, 26}},
        // 311 / 26 = 11 (the division truncates), (11 + 1) / 2 = 6.
        UnitsCase{"TheAverageWidthIsTruncatedThenRoundedUp", 311, 16, 4, 8, 4, 8, {6, 16, 6, 16}},
        // 233 / 26 = 8 (8.96 truncated), (8 + 1) / 2 = 4: an odd average is halved downward.
        UnitsCase{"AnOddAverageIsHalvedDownward", 233, 13, 4, 0, 8, 0, {4, 0, 8, 0}},
        // 2 * 5 / 4 = 2.5 and 4 * 13 / 8 = 6.5: halves round away from zero.
        UnitsCase{"HalvesRoundUp", 260, 13, 2, 4, 6, 12, {3, 7, 8, 20}},
        UnitsCase{"NegativeHalvesRoundDown", 260, 13, -2, -4, 0, 0, {-3, -7, 0, 0}},
        // 100000 * 30000 is past the largest int: the product is taken in 64 bits.
        UnitsCase{"LargeValuesDoNotOverflow", 3146, 30000, 100000, 100000, 0, 0, {1525000, 375000000, 0, 0}}),
    [](const testing::TestParamInfo<UnitsCase>& info) { return std::string(info.param.name); });

// ---- the label that names an edit --------------------------------------------------------

// A form like the program's: labels on the left of their edits, two columns, a label above a
// list, a button, an edit with no label, and an edit whose name is given.
constexpr std::array kControls = {
    ControlTemplate{-1, ControlKind::Static, "&Weight:", 5, 23, 26, 8, 0},      // 0
    ControlTemplate{10, ControlKind::Edit, nullptr, 35, 21, 50, 12, 0},         // 1: Weight
    ControlTemplate{-1, ControlKind::Static, " Arm: ", 94, 23, 15, 8, 0},       // 2
    ControlTemplate{11, ControlKind::Edit, nullptr, 112, 21, 50, 12, 0},        // 3: Arm, not Weight
    ControlTemplate{-1, ControlKind::Static, "History", 5, 50, 40, 8, 0},       // 4: above the list
    ControlTemplate{12, ControlKind::ListView, nullptr, 5, 60, 200, 80, 0},     // 5
    ControlTemplate{13, ControlKind::Edit, nullptr, 5, 150, 50, 12, 0},         // 6: nothing to its left
    ControlTemplate{-1, ControlKind::Static, "Notes", 60, 168, 30, 8, 0},       // 7: to its right only
    ControlTemplate{14, ControlKind::Edit, nullptr, 35, 165, 20, 12, 0},        // 8
    ControlTemplate{15, ControlKind::PushButton, "&Add", 170, 150, 40, 14, 0},  // 9
    ControlTemplate{-1, ControlKind::Static, "Date:", 5, 185, 20, 8, 0},        // 10
    ControlTemplate{16, ControlKind::Edit, nullptr, 35, 183, 50, 12, 0, nullptr, "Day of the entry"},  // 11
    ControlTemplate{-1, ControlKind::Static, "Top:", 5, 196, 20, 8, 0},        // 12: middle 200, its top edge
    ControlTemplate{17, ControlKind::Edit, nullptr, 35, 200, 50, 12, 0},       // 13
    ControlTemplate{-1, ControlKind::Static, "Past:", 5, 209, 20, 8, 0},       // 14: middle 213, past it
    ControlTemplate{18, ControlKind::Edit, nullptr, 35, 214, 50, 12, 0},       // 15
    ControlTemplate{-1, ControlKind::Static, "First:", 10, 232, 20, 8, 0},     // 16: same x as the next
    ControlTemplate{-1, ControlKind::Static, "Second:", 10, 232, 20, 8, 0},    // 17
    ControlTemplate{-1, ControlKind::Static, "Far:", 0, 232, 8, 8, 0},         // 18: further away
    ControlTemplate{19, ControlKind::Edit, nullptr, 35, 230, 50, 12, 0},       // 19
    ControlTemplate{-1, ControlKind::IconStatic, nullptr, 5, 250, 20, 20, 0},  // 20: a picture names nothing
    ControlTemplate{20, ControlKind::Edit, nullptr, 35, 254, 50, 12, 0},       // 21
    ControlTemplate{-1, ControlKind::Static, "Bottom:", 5, 278, 20, 8, 0},     // 22: middle 282, its bottom edge
    ControlTemplate{21, ControlKind::Edit, nullptr, 35, 270, 50, 12, 0},       // 23
};
const DialogTemplate kForm{1, "Form", 220, 300, kControls, false, true};

struct NameCase {
  const char* name;
  int control;        // index in kControls
  int label;          // index of the label that names it, -1 for none
  const char* shown;  // what a screen reader calls it
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

class ScreenReaderNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ScreenReaderNameTest, ComesFromTheLabelToTheLeftOrTheTemplate) {
  const NameCase& c = GetParam();
  const ControlTemplate& control = kControls[static_cast<std::size_t>(c.control)];
  const ControlTemplate* label = platform::LabelOfEdit(kForm, control);
  if (c.label < 0)
    EXPECT_EQ(label, nullptr) << label->text;
  else
    EXPECT_EQ(label, &kControls[static_cast<std::size_t>(c.label)]);
  EXPECT_EQ(platform::AccessibleNameOf(kForm, control), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Form, ScreenReaderNameTest,
    testing::Values(NameCase{"MnemonicAndColonAreDropped", 1, 0, "Weight"},
                    NameCase{"TheNearestLabelToTheLeftOnTheLine", 3, 2, "Arm"},  // blanks around it go too
                    NameCase{"ALabelToTheRightNamesNothing", 8, -1, ""}, NameCase{"NoLabelNoName", 6, -1, ""},
                    NameCase{"TheTemplatesNameWinsOverTheLabel", 11, 10, "Day of the entry"},
                    NameCase{"ALabelCentredOnTheTopEdgeCounts", 13, 12, "Top"},
                    NameCase{"ALabelCentredAboveTheEdgeDoesNot", 15, -1, ""},
                    NameCase{"AmongLabelsAtOneDistanceTheLastCounts", 19, 17, "Second"},
                    NameCase{"APictureIsNoLabel", 21, -1, ""},
                    NameCase{"ALabelCentredOnTheBottomEdgeCounts", 23, 22, "Bottom"},
                    NameCase{"AListHasNoLabelByPosition", 5, -1, ""},
                    NameCase{"AButtonHasNoLabelByPosition", 9, -1, ""}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// ---- keys --------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  DialogKey key;
  KeyModifiers held;
  DialogKeyAction expected;
};

void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

KeyModifiers Held(bool shift, bool control, bool alt, bool meta = false, bool keypad = false, bool other = false) {
  KeyModifiers held;
  held.shift = shift;
  held.control = control;
  held.alt = alt;
  held.meta = meta;
  held.keypad = keypad;
  held.other = other;
  return held;
}

const KeyModifiers kNothing{};
const KeyModifiers kKeypad = Held(false, false, false, false, true);

class DialogKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeyTest, MeansWhatTheClassicDialogMakesOfIt) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(platform::ActionOfKey(c.key, c.held), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyTest,
    testing::Values(
        KeyCase{"EnterPressesTheDefaultButton", DialogKey::Return, kNothing, DialogKeyAction::PressDefaultButton},
        KeyCase{"KeypadEnterToo", DialogKey::KeypadEnter, kKeypad, DialogKeyAction::PressDefaultButton},
        KeyCase{"KeypadEnterWithoutTheKeypadFlag", DialogKey::KeypadEnter, kNothing,
                DialogKeyAction::PressDefaultButton},
        KeyCase{"ShiftEnterIsTheControls", DialogKey::Return, Held(true, false, false), DialogKeyAction::None},
        KeyCase{"CtrlEnterIsTheControls", DialogKey::Return, Held(false, true, false), DialogKeyAction::None},
        KeyCase{"AltEnterIsTheControls", DialogKey::Return, Held(false, false, true), DialogKeyAction::None},
        KeyCase{"CtrlKeypadEnterIsTheControls", DialogKey::KeypadEnter, Held(false, true, false, false, true),
                DialogKeyAction::None},
        KeyCase{"EnterWithAGroupSwitchIsTheControls", DialogKey::Return, Held(false, false, false, false, false, true),
                DialogKeyAction::None},
        KeyCase{"F1IsHelp", DialogKey::F1, kNothing, DialogKeyAction::Help},
        KeyCase{"ShiftF1IsNotHelp", DialogKey::F1, Held(true, false, false), DialogKeyAction::None},
        KeyCase{"CtrlF1IsNotHelp", DialogKey::F1, Held(false, true, false), DialogKeyAction::None},
        KeyCase{"AltF1IsNotHelp", DialogKey::F1, Held(false, false, true), DialogKeyAction::None},
        KeyCase{"LogoF1IsNotHelp", DialogKey::F1, Held(false, false, false, true), DialogKeyAction::None},
        KeyCase{"AltF4Closes", DialogKey::F4, Held(false, false, true), DialogKeyAction::Close},
        KeyCase{"F4AloneDoesNotClose", DialogKey::F4, kNothing, DialogKeyAction::None},
        KeyCase{"CtrlAltF4DoesNotClose", DialogKey::F4, Held(false, true, true), DialogKeyAction::None},
        KeyCase{"ShiftAltF4DoesNotClose", DialogKey::F4, Held(true, false, true), DialogKeyAction::None},
        KeyCase{"OtherKeysAreTheControls", DialogKey::Other, Held(false, false, true), DialogKeyAction::None}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
