#pragma once

// What a backend defines for CMenu (core/Menu.cpp): the menu's items are kept in the CMenu
// itself on every system; a backend whose menus are the system's own also adds each item there.

#include <string>

#include "platform/Menu.h"

namespace platform {

// Adds the item to the real menu that `menu` stands for, if there is one. False when the
// system refused it; the item is then not added to `menu` either.
bool AppendToRealMenu(const CMenu& menu, UINT flags, UINT id, const std::string& text);

}  // namespace platform
