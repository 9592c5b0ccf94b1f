/*
 * Implements the dialog rules as pure functions that read only their arguments: rounding
 * arithmetic, dialog units to pixels from the font's base units, finding an edit's label and
 * turning its text into a screen-reader name, and mapping a key with its modifiers to a dialog
 * action. AccessibleNameOf builds on LabelOfEdit; the other functions stand alone.
 */
#include "platform/core/DialogRules.h"

namespace platform {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

}  // namespace

int MulDiv(int value, int numerator, int denominator) {
  // The product is formed in 64 bits so that value * numerator cannot overflow int. Adding half
  // the denominator in the product's direction before the truncating division rounds half away
  // from zero: MulDiv(5, 3, 2) is (15 + 1) / 2 = 8, and MulDiv(-5, 3, 2) is (-15 - 1) / 2 = -8.
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

DialogBaseUnits BaseUnitsFromFont(int widthOfLetters, int lineHeight) {
  // width / 26 is twice the average over 52 letters; adding 1 before halving rounds it. For a
  // width of 364: 364 / 26 = 14, then (14 + 1) / 2 = 7.
  return {(widthOfLetters / 26 + 1) / 2, lineHeight};
}

PixelRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy) {
  // With base {7, 16}, x = 10 gives MulDiv(10, 7, 4) = 18 (17.5 rounded), and y = 20 gives 20 * 16
  // / 8 = 40.
  return {MulDiv(x, base.x, 4), MulDiv(y, base.y, 8), MulDiv(cx, base.x, 4), MulDiv(cy, base.y, 8)};
}

const ControlTemplate* LabelOfEdit(const DialogTemplate& dialog, const ControlTemplate& edit) {
  if (edit.kind != ControlKind::Edit) return nullptr;
  const ControlTemplate* nearest = nullptr;
  for (const ControlTemplate& label : dialog.controls) {
    const int middle = label.y + label.cy / 2;
    // A label qualifies only when it is a static control with text, its integer middle lies in the
    // edit's span from y to y + cy inclusive, and it starts strictly left of the edit. For an edit
    // at y 10 with cy 12, a label at y 12 with cy 8 has middle 16 and qualifies. Only a strictly
    // larger x than the current candidate is skipped, so among equals the later one wins.
    if (label.kind != ControlKind::Static || !label.text || middle < edit.y || middle > edit.y + edit.cy ||
        label.x >= edit.x || (nearest && nearest->x > label.x))
      continue;
    nearest = &label;
  }
  return nearest;
}

std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control) {
  if (control.accessibleName) return control.accessibleName;
  const ControlTemplate* label = LabelOfEdit(dialog, control);
  if (!label) return {};
  std::string name;
  // Every '&' is dropped. Then blanks are trimmed from both ends, and a single ':' left at the end
  // goes. So "&Name: " gives "Name".
  for (const char* ch = label->text; *ch; ++ch)
    if (*ch != '&') name += *ch;
  std::string_view trimmed(name);
  while (!trimmed.empty() && IsBlank(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.remove_suffix(1);
  if (!trimmed.empty() && trimmed.back() == ':') trimmed.remove_suffix(1);
  return std::string(trimmed);
}

DialogKeyAction ActionOfKey(DialogKey key, const KeyModifiers& modifiers) {
  // Alt and the keypad flag are kept out of othersHeld because each key judges them on its own
  // terms. Return needs no modifier at all, keypad Enter allows the keypad flag, and F4 acts only
  // with Alt.
  const bool othersHeld = modifiers.shift || modifiers.control || modifiers.meta || modifiers.other;
  const bool plain = !othersHeld && !modifiers.alt && !modifiers.keypad;
  switch (key) {
    case DialogKey::Return:
      return plain ? DialogKeyAction::PressDefaultButton : DialogKeyAction::None;
    case DialogKey::KeypadEnter:
      // Enter on the keypad comes with the keypad modifier, or without it from some toolkits.
      return !othersHeld && !modifiers.alt ? DialogKeyAction::PressDefaultButton : DialogKeyAction::None;
    case DialogKey::F1:
      return plain ? DialogKeyAction::Help : DialogKeyAction::None;
    case DialogKey::F4:
      return modifiers.alt && !othersHeld && !modifiers.keypad ? DialogKeyAction::Close : DialogKeyAction::None;
    case DialogKey::Other:
      break;
  }
  return DialogKeyAction::None;
}

}  // namespace platform
