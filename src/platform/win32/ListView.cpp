/*
 * ListControl joins an owner-data list view to the core's ListView, and the free functions below
 * are the backend that the core calls. Inserting and removing rows records shifts in the core, and
 * EndRowChange posts one kFlushListsMessage to the dialog. Flush, or any read or write of the
 * selection, runs ApplyShifts: it tells the control the new row count and moves the selection,
 * focus and mark along with their rows. Cell texts are handed over on LVN_GETDISPINFOW straight
 * from the store. Widths are measured through a memory DC that holds the list's font.
 */
#include "platform/win32/ListView.h"

#include <algorithm>
#include <vector>

#include "platform/core/ListBackend.h"
#include "platform/files/win32/WideText.h"
#include "platform/win32/MessageParams.h"
#include "platform/win32/Services.h"

namespace platform {
namespace {

// Room around a text: the list view draws a cell's text, and the header its heading, with
// this much space beside it.
constexpr int kTextPadding = 12;

// Any format other than right or center becomes left.
int FormatFlags(int format) {
  switch (format) {
    case LVCFMT_RIGHT:
      return LVCFMT_RIGHT;
    case LVCFMT_CENTER:
      return LVCFMT_CENTER;
    default:
      return LVCFMT_LEFT;
  }
}

// The width is in pixels and measures the text as DisplayWide converts it, which is the text the
// cells show.
int TextExtent(HDC dc, std::string_view text) {
  const std::wstring wide = DisplayWide(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

}  // namespace

// When the list reports no font, DEFAULT_GUI_FONT goes into the measuring DC. MeasureCharacters
// runs last, once the DC holds a font.
ListControl::ListControl(HWND list) : m_list(list), m_view(*this) {
  m_font = PointerFromParam<HFONT>(SendMessageW(m_list, WM_GETFONT, 0, 0));
  m_measureDC = CreateCompatibleDC(nullptr);
  SelectObject(m_measureDC, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
  m_view.MeasureCharacters();
}

ListControl::~ListControl() {
  if (m_measureDC) DeleteDC(m_measureDC);
}

int ListControl::MeasureHeading(std::string_view text) const {
  const HWND header = ListView_GetHeader(m_list);
  const auto font = header ? PointerFromParam<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)) : nullptr;
  // When the header uses its own font, that font is selected only for this measurement and the old
  // one is put back, so the DC keeps the list's font.
  if (!font || font == m_font) return TextExtent(m_measureDC, text);
  const HGDIOBJ old = SelectObject(m_measureDC, font);
  const int width = TextExtent(m_measureDC, text);
  SelectObject(m_measureDC, old);
  return width;
}

void ListControl::PostFlush() {
  // Only one flush is posted at a time. If PostMessageW fails, the flag stays false and the next
  // change tries again. While redraw is off nothing is posted; ResumeRepaint applies the shifts
  // instead.
  if (m_view.IsRedrawOn() && !m_flushPosted)
    m_flushPosted = PostMessageW(GetParent(m_list), kFlushListsMessage, 0, 0) != 0;
}

void ListControl::Flush() {
  // The flag is cleared first so that a later change can post again.
  m_flushPosted = false;
  if (m_view.IsRedrawOn()) ApplyShifts();
}

// The control's selected, focused and mark indexes refer to the old rows. They are read and
// cleared before the count changes, then set again at Follow(row). A negative result means the
// row's entry is gone, and that row gets no state back. LVSICF_NOSCROLL keeps the scroll position.
void ListControl::ApplyShifts() {
  if (!m_view.HasShifts()) return;
  const int mark = ListView_GetSelectionMark(m_list);
  const int focus = ListView_GetNextItem(m_list, -1, LVNI_FOCUSED);
  std::vector<int> selected;
  if (ListView_GetSelectedCount(m_list) > 0) {
    for (int row = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(m_list, row, LVNI_SELECTED))
      selected.push_back(row);
    ListView_SetItemState(m_list, -1, 0, LVIS_SELECTED);
  }
  if (focus >= 0) ListView_SetItemState(m_list, focus, 0, LVIS_FOCUSED);

  ListView_SetItemCountEx(m_list, m_view.Count(), LVSICF_NOSCROLL);

  for (int row : selected)
    if ((row = m_view.Follow(row)) >= 0) ListView_SetItemState(m_list, row, LVIS_SELECTED, LVIS_SELECTED);
  if (const int row = m_view.Follow(focus); row >= 0) ListView_SetItemState(m_list, row, LVIS_FOCUSED, LVIS_FOCUSED);
  ListView_SetSelectionMark(m_list, m_view.Follow(mark));
  m_view.ForgetShifts();
  // Every visible row may now show a different entry, so the whole list is repainted.
  InvalidateRect(m_list, nullptr, TRUE);
}

bool ListControl::OnNotify(NMHDR* header, LRESULT* result) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      // The text is cut to cchTextMax - 1 characters and then terminated: with a 260-character
      // buffer, at most 259 characters are copied. m_shownBytes is passed to ShownText for it to
      // use.
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
      if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        m_shown = DisplayWide(ShownText(m_view.Store().Get(item.iItem, item.iSubItem), m_shownBytes));
        const std::size_t length = std::min<std::size_t>(m_shown.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(m_shown.data(), length, item.pszText);
        item.pszText[length] = L'\0';
      }
      *result = 0;
      return true;
    }
    case LVN_ODFINDITEMW:
      *result = -1;  // typing a letter looks for no row
      return true;
    default:
      return false;
  }
}

// What the list asks of the control.

int CharacterWidth(const ListControl& control, char ch) {
  // The width stays -1 when GetCharWidth32W fails.
  INT width = -1;
  GetCharWidth32W(control.MeasuringDC(), static_cast<UINT>(ch), static_cast<UINT>(ch), &width);
  return width;
}

int TextWidth(const ListControl& control, std::string_view text) { return TextExtent(control.MeasuringDC(), text); }

int CellPadding(const ListControl&) { return kTextPadding; }

// This is the heading's width in the header's font plus the same padding as the cells.
int FittedHeadingWidth(const ListControl& control, int column) {
  return control.MeasureHeading(control.List().Heading(column)) + kTextPadding;
}

// The core's row count can differ from the control's. Example: a client width of 400, 50 rows in
// the core, 20 rows per page and no scroll bar yet gives 400 minus the scroll bar width, which
// will appear once the control hears of the rows.
int ColumnsRoom(const ListControl& control) {
  const HWND list = control.Handle();
  RECT client{};
  GetClientRect(list, &client);
  int width = client.right - client.left;
  // Rows not yet told to the control may bring or take away its vertical scroll bar.
  const bool needsScrollBar = control.List().Count() > ListView_GetCountPerPage(list);
  const bool hasScrollBar = (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0;
  if (needsScrollBar && !hasScrollBar) width -= GetSystemMetrics(SM_CXVSCROLL);
  if (!needsScrollBar && hasScrollBar) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

// The heading goes through WideFromBytes, not DisplayWide. LVM_INSERTCOLUMNW returns the new
// column's index, or -1 on failure.
bool BeginInsertColumn(ListControl& control, int column, const std::string& heading, int format) {
  const std::wstring text = WideFromBytes(heading);
  LVCOLUMNW info{};
  info.mask = LVCF_FMT | LVCF_TEXT;
  info.fmt = FormatFlags(format);
  info.pszText = const_cast<wchar_t*>(text.c_str());
  return SendMessageW(control.Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(&info)) >= 0;
}

// Nothing needs doing once a column has been inserted.
void EndInsertColumn(ListControl&, int) {}

bool HasHeader(const ListControl& control) { return ListView_GetHeader(control.Handle()) != nullptr; }

int ShownColumnWidth(const ListControl& control, int column) {
  return ListView_GetColumnWidth(control.Handle(), column);
}

void ShowColumnWidth(ListControl& control, int column, int width) {
  ListView_SetColumnWidth(control.Handle(), column, KeptColumnWidth(control, width));
}

// Example: 70000 becomes 65535 and -5 becomes 0.
int KeptColumnWidth(const ListControl&, int width) { return std::clamp(width, 0, 0xFFFF); }  // it travels in 16 bits

// Nothing reaches the control while repainting is off (rows, texts and widths wait in the
// core), so the control itself is never switched: that costs the system a restyle of the window
// each way.
void BeginRowChange(ListControl&, int, int) {}

// The control hears of the new rows only when the posted message arrives or the selection is read
// first.
void EndRowChange(ListControl& control, int, int) { control.PostFlush(); }

// Only the given row is redrawn; the column range is not used.
void ShowChangedCells(ListControl& control, int row, int, int) { ListView_RedrawItems(control.Handle(), row, row); }

// Shifts are applied first, so the index refers to the core's current rows.
int SelectionMark(ListControl& control) {
  control.ApplyShifts();
  return ListView_GetSelectionMark(control.Handle());
}

void SetSelectionMark(ListControl& control, int row) {
  control.ApplyShifts();
  ListView_SetSelectionMark(control.Handle(), row);
}

bool IsRowSelected(ListControl& control, int row) {
  control.ApplyShifts();
  return (ListView_GetItemState(control.Handle(), row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void SetExtendedStyle(ListControl& control, unsigned style) {
  // A mask of 0 affects every extended style, so the list's extended styles become exactly
  // `style`.
  ListView_SetExtendedListViewStyleEx(control.Handle(), 0, style);
}

// Nothing is sent to the control while repainting is off, so there is nothing to stop.
void StopRepaint(ListControl&) {}

// Pending shifts and widths reach the control now. The whole list is invalidated only when texts
// changed.
void ResumeRepaint(ListControl& control, bool textsChanged) {
  control.ApplyShifts();
  control.List().ApplyPendingWidths();
  if (textsChanged) InvalidateRect(control.Handle(), nullptr, TRUE);
}

void Repaint(ListControl& control) { InvalidateRect(control.Handle(), nullptr, TRUE); }

}  // namespace platform
