/*
 * Derives a box's buttons and icon from its type word by masking out the button and icon bits, and
 * turns the button pressed into the box's return value.
 */
#include "platform/core/MessageBoxRules.h"

namespace platform {

// Any button type other than MB_YESNO shows a lone OK button.
BoxButtons ButtonsOf(UINT type) { return (type & MB_TYPEMASK) == MB_YESNO ? BoxButtons::YesNo : BoxButtons::Ok; }

BoxIcon IconOf(UINT type) {
  // An icon value outside these four, including none, gives BoxIcon::None.
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return BoxIcon::Stop;
    case MB_ICONQUESTION:
      return BoxIcon::Question;
    case MB_ICONEXCLAMATION:
      return BoxIcon::Exclamation;
    case MB_ICONASTERISK:
      return BoxIcon::Information;
    default:
      return BoxIcon::None;
  }
}

bool HasCloseBox(BoxButtons buttons) { return buttons == BoxButtons::Ok; }

int AnswerOf(BoxButtons buttons, BoxPress press) {
  if (buttons == BoxButtons::Ok) return IDOK;
  return press == BoxPress::Yes ? IDYES : IDNO;
}

}  // namespace platform
