/*
 * Implements CListCtrl by forwarding to its attached ListView and to the backend functions for
 * that view's control. Row and column content go through the ListView, while selection, extended
 * style and repainting go straight to the control. With no view attached, each method does nothing
 * and returns -1, 0, false or an empty value. Column queries and widths also require the control
 * to have a header, since GetColumnCount is -1 without one.
 */
#include "platform/ListCtrl.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/core/ListBackend.h"
#include "platform/core/ListCore.h"

int CListCtrl::InsertItem(int index, std::string_view text) {
  // A single text becomes a span of one view onto the caller's string.
  return m_view ? m_view->InsertRow(index, std::span<const std::string_view>(&text, 1)) : -1;
}

int CListCtrl::InsertItem(int index, std::span<const std::string> texts) {
  if (!m_view) return -1;
  // The loader inserts every entry this way: no allocation for the usual few columns.
  constexpr std::size_t kFew = 16;
  // Up to 16 texts are viewed from a fixed array on the stack. More texts need a vector.
  if (texts.size() <= kFew) {
    std::array<std::string_view, kFew> views;
    std::copy(texts.begin(), texts.end(), views.begin());
    return m_view->InsertRow(index, std::span<const std::string_view>(views.data(), texts.size()));
  }
  std::vector<std::string_view> views(texts.begin(), texts.end());
  return m_view->InsertRow(index, views);
}

bool CListCtrl::SetItemText(int row, int column, std::string_view text) {
  return m_view && m_view->SetText(row, column, text);
}

std::string CListCtrl::GetItemText(int row, int column) const { return std::string(ItemTextView(row, column)); }

std::string_view CListCtrl::ItemTextView(int row, int column) const {
  return m_view ? m_view->Store().Get(row, column) : std::string_view{};
}

bool CListCtrl::DeleteItem(int row) { return m_view && m_view->RemoveRow(row); }

bool CListCtrl::SwapItemTexts(int row1, int row2) { return m_view && m_view->SwapTexts(row1, row2); }

int CListCtrl::GetItemCount() const { return m_view ? m_view->Count() : 0; }

int CListCtrl::GetSelectionMark() const { return m_view ? platform::SelectionMark(m_view->Control()) : -1; }

void CListCtrl::SetSelectionMark(int row) {
  if (m_view) platform::SetSelectionMark(m_view->Control(), row);
}

bool CListCtrl::IsItemSelected(int row) const {
  // The row is checked against the list before the backend is asked, because IsRowSelected expects
  // a row of the list.
  return m_view && row >= 0 && row < m_view->Count() && platform::IsRowSelected(m_view->Control(), row);
}

int CListCtrl::InsertColumn(int column, std::string_view heading, int format) {
  return m_view ? m_view->InsertColumn(column, std::string(heading), format) : -1;
}

// The result is -1, not 0, when there is no view or the control has no header.
int CListCtrl::GetColumnCount() const { return HasHeader() ? m_view->ColumnCount() : -1; }

std::string CListCtrl::GetColumnHeading(int column) const { return m_view ? m_view->Heading(column) : std::string{}; }

bool CListCtrl::SetColumnWidth(int column, int width) {
  // Because the range check uses GetColumnCount, every width call fails on a control without a
  // header.
  if (!m_view || column < 0 || column >= GetColumnCount()) return false;
  // The control's own automatic widths would ask for the text of every row: ours come from
  // the widths the row store keeps.
  if (width == LVSCW_AUTOSIZE)
    width = m_view->ContentWidth(column);
  else if (width == LVSCW_AUTOSIZE_USEHEADER)
    width = m_view->HeadingWidth(column);
  // After the automatic widths are resolved, any negative width still left is set to 0.
  m_view->SetColumnWidth(column, std::max(0, width));
  return true;
}

int CListCtrl::GetColumnWidth(int column) const {
  // A column outside the list, or a list without a header, reads as width 0.
  if (!m_view || column < 0 || column >= GetColumnCount()) return 0;
  return m_view->ColumnWidth(column);
}

// The client width reported is the room the columns share.
int CListCtrl::GetClientWidth() const { return m_view ? platform::ColumnsRoom(m_view->Control()) : 0; }

void CListCtrl::SetExtendedStyle(unsigned style) {
  if (m_view) platform::SetExtendedStyle(m_view->Control(), style);
}

void CListCtrl::SetRedraw(bool redraw) {
  if (m_view) m_view->SetRedraw(redraw);
}

void CListCtrl::Invalidate() {
  if (m_view) platform::Repaint(m_view->Control());
}

bool CListCtrl::HasHeader() const { return m_view && platform::HasHeader(m_view->Control()); }
