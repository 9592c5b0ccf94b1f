#pragma once

// How the classic dialogs lay out, name and answer their controls, as pure rules: a backend
// whose toolkit does not do these by itself follows them (the Win32 dialog manager does them
// natively).

#include <string>
#include <string_view>

#include "platform/DialogTemplate.h"

namespace platform {

// value * numerator / denominator, rounded half away from zero, without overflow on the way.
int MulDiv(int value, int numerator, int denominator);

// The dialog font's base units: the average width of a character and the height of a line.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};
// From the width of the 52 letters "A".."Z" "a".."z" together and the height of a line in the
// dialog font, averaged as the classic dialogs do: (width / 26 + 1) / 2.
DialogBaseUnits BaseUnitsFromFont(int widthOfLetters, int lineHeight);

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
// A rectangle in dialog units in pixels: x * base.x / 4, y * base.y / 8.
PixelRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int cx, int cy);

// The label that names an edit for screen readers: the text label to its left whose middle lies
// within the edit's height, the one nearest to it (the last in template order among equals).
// Null for other controls and for an edit without one.
const ControlTemplate* LabelOfEdit(const DialogTemplate& dialog, const ControlTemplate& edit);
// What a screen reader calls a control: the name given in its template, else for an edit its
// label's text without the mnemonic '&', the blanks around it and a final ':'. Empty for none.
std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control);

// A key pressed in a dialog, as far as the dialog itself gives it a meaning.
enum class DialogKey { Return, KeypadEnter, F1, F4, Other };
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;    // the logo key
  bool keypad = false;  // the key is on the keypad
  bool other = false;   // any other modifier the toolkit reports (a group switch)
};
enum class DialogKeyAction {
  None,                // the control or the toolkit has it
  PressDefaultButton,  // Enter: the default push button (or the push button that has the focus)
  Help,                // F1: the help command
  Close,               // Alt+F4: the close system command
};
DialogKeyAction ActionOfKey(DialogKey key, const KeyModifiers& modifiers);

}  // namespace platform
