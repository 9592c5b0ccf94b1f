#pragma once

// The report list on Windows: a list view control with LVS_OWNERDATA over the row store of the
// list (platform::ListView, which this control owns). The control asks for the texts of the
// rows it shows; widths for autosizing come from the store's cached text widths, so no autosize
// ever walks the rows.

#include <string>
#include <string_view>

#include "platform/WindowsHeaders.h"
#include "platform/core/ListCore.h"

namespace platform {

// Posted to a list's dialog after rows were inserted or removed; see ListControl::Flush.
inline constexpr UINT kFlushListsMessage = WM_APP + 0x4C;

class ListControl {
 public:
  explicit ListControl(HWND list);
  ~ListControl();
  ListControl(const ListControl&) = delete;
  ListControl& operator=(const ListControl&) = delete;

  HWND Handle() const { return m_list; }
  ListView& List() { return m_view; }
  const ListView& List() const { return m_view; }

  // The control learns of the rows inserted or removed since it last heard: the selection, the
  // focus and the mark follow their entries. Reading or setting the selection does this first.
  void ApplyShifts();
  // After a change of the rows: the control hears of it once the handler that changed them has
  // returned (or sooner, when the selection is read), so that an insert and the autosize after
  // it cost the control one update, not two.
  void PostFlush();
  // What a posted kFlushListsMessage does.
  void Flush();

  HDC MeasuringDC() const { return m_measureDC; }   // holds the list's font
  int MeasureHeading(std::string_view text) const;  // in the header's font

  // Notifications from the control to its dialog; true when handled here.
  bool OnNotify(NMHDR* header, LRESULT* result);

 private:
  HWND m_list;
  HFONT m_font = nullptr;
  HDC m_measureDC = nullptr;
  ListView m_view;
  bool m_flushPosted = false;
  std::string m_shownBytes;  // what is shown of a long cell
  std::wstring m_shown;      // the text last handed to the control
};

}  // namespace platform
