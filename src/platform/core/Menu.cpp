/*
 * Keeps each menu's items in the CMenu itself, beside the system menu the backend may hold.
 * AppendMenu adds to the real menu first and records the item only when that succeeds. The queries
 * read only the stored list and return 0, an empty string or false for a position out of range.
 */
#include "platform/Menu.h"

#include "platform/core/MenuBackend.h"

bool CMenu::AppendMenu(UINT flags, UINT id, const std::string& text) {
  if (!platform::AppendToRealMenu(*this, flags, id, text)) return false;
  // A separator is stored with id 0 and no text, whatever was passed, so GetMenuItemID reports 0
  // for it.
  if (flags & MF_SEPARATOR)
    m_items.push_back({flags, 0, {}});
  else
    m_items.push_back({flags, id, text});
  return true;
}

UINT CMenu::GetMenuItemID(int position) const {
  return position >= 0 && position < GetMenuItemCount() ? m_items[static_cast<std::size_t>(position)].id : 0;
}

std::string CMenu::GetMenuString(int position) const {
  return position >= 0 && position < GetMenuItemCount() ? m_items[static_cast<std::size_t>(position)].text
                                                        : std::string{};
}

bool CMenu::IsSeparator(int position) const {
  return position >= 0 && position < GetMenuItemCount() &&
         (m_items[static_cast<std::size_t>(position)].flags & MF_SEPARATOR) != 0;
}
