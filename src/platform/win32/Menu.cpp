/*
 * Each CMenu is tied to a real HMENU through a process-wide map. BindMenu copies a real menu's
 * separators and string items into a CMenu and then records the binding. AppendToRealMenu passes
 * an append on to the bound HMENU, and it succeeds without doing anything for a CMenu that has no
 * binding.
 */
#include <map>

#include "platform/Menu.h"
#include "platform/core/MenuBackend.h"
#include "platform/files/win32/WideText.h"
#include "platform/win32/Menus.h"

namespace platform {
namespace {

// A function-local static, built on first use.
std::map<const CMenu*, HMENU>& Bindings() {
  static std::map<const CMenu*, HMENU> bindings;
  return bindings;
}

HMENU RealMenu(const CMenu* menu) {
  const auto it = Bindings().find(menu);
  return it == Bindings().end() ? nullptr : it->second;
}

}  // namespace

// The binding is removed before the copy and recorded only after it, so the copy is made while the
// CMenu has no real menu. Texts of up to 255 wide characters are read. Items whose information
// cannot be read are skipped, and every item not flagged as a separator is copied as a string with
// its id.
void BindMenu(CMenu* menu, HMENU real) {
  UnbindMenu(menu);
  menu->RemoveAll();
  const int count = GetMenuItemCount(real);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(std::size(text) - 1);
    if (!GetMenuItemInfoW(real, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_SEPARATOR)
      menu->AppendMenu(MF_SEPARATOR);
    else
      menu->AppendMenu(MF_STRING, info.wID, BytesFromWide(text));
  }
  Bindings()[menu] = real;
}

void UnbindMenu(CMenu* menu) { Bindings().erase(menu); }

bool AppendToRealMenu(const CMenu& menu, UINT flags, UINT id, const std::string& text) {
  HMENU real = RealMenu(&menu);
  // A CMenu without a real menu has nothing further to update, which counts as success.
  if (!real) return true;
  if (flags & MF_SEPARATOR) return AppendMenuW(real, flags, 0, nullptr) != 0;
  const std::wstring shown = WideFromBytes(text);
  return AppendMenuW(real, flags, id, shown.c_str()) != 0;
}

}  // namespace platform
