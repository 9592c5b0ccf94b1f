#pragma once

// The control objects a dialog's window has lent itself to (DDX_Control): when the window
// goes, each lets go of it, so that none is left pointing at a destroyed control.

#include <vector>

#include "platform/Dialog.h"
#include "platform/ListCtrl.h"

namespace platform {

class AttachedControls {
 public:
  void Remember(CListCtrl* list) { m_lists.push_back(list); }
  void Remember(CMonthCalCtrl* calendar) { m_calendars.push_back(calendar); }
  void DetachAll() {
    for (CListCtrl* list : m_lists) list->Detach();
    for (CMonthCalCtrl* calendar : m_calendars) calendar->Attach(nullptr, 0);
    m_lists.clear();
    m_calendars.clear();
  }

 private:
  std::vector<CListCtrl*> m_lists;
  std::vector<CMonthCalCtrl*> m_calendars;
};

}  // namespace platform
