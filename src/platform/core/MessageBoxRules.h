#pragma once

// The classic message box as pure rules: which buttons and icon a box type shows, whether the
// box can be dismissed without an answer, and what it answers. A backend whose toolkit has no
// such box follows them; the Win32 message box does all of it natively.

#include "platform/Win32Types.h"

namespace platform {

enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Stop, Question, Exclamation, Information };
enum class BoxPress { Ok, Yes, No, Dismissed };  // the button pressed, or dismissed from outside

// The buttons of a box type: Yes and No for MB_YESNO, else OK.
BoxButtons ButtonsOf(UINT type);
BoxIcon IconOf(UINT type);
// A box with one button is closed by Escape and its close box; a Yes/No box has neither and
// must be answered.
bool HasCloseBox(BoxButtons buttons);
// What the box returns: IDOK for an OK box however it went, IDYES for Yes, else IDNO (a Yes/No
// box dismissed from outside answers No).
int AnswerOf(BoxButtons buttons, BoxPress press);

}  // namespace platform
