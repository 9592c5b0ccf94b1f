/*
 * Pure functions giving the list's new selection mark from the old one after a click or a key
 * move.
 */
#include "platform/core/ListMark.h"

namespace platform {

int MarkAfterClick(int mark, int row, bool shift) {
  if (row < 0) return mark;
  return !shift || mark < 0 ? row : mark;
}

int MarkAfterKey(int mark, int before, int after, bool shift, bool control) {
  return after >= 0 && after != before && !shift && !control ? after : mark;
}

}  // namespace platform
