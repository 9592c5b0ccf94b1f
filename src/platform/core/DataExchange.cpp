// The data exchange between a dialog's controls and its members, and the month calendar's
// selection: the same walk on every backend, over the backend's controls.

#include <algorithm>
#include <climits>
#include <string_view>

#include "platform/Dialog.h"
#include "platform/ListCtrl.h"
#include "platform/WinApp.h"
#include "platform/core/CalendarRange.h"
#include "platform/core/DialogBackend.h"

using platform::DialogWindow;

namespace {

// The integer an edit holds: blanks or tabs, a sign, digits, blanks or tabs, and nothing else;
// false when it holds no such integer or one outside int's range.
bool ParseInteger(std::string_view text, int& value) {
  constexpr std::string_view kBlanks = " \t";
  // More than any int's magnitude: the digits are summed up to it and no further.
  constexpr long long kTooLarge = -static_cast<long long>(INT_MIN) + 1;
  std::size_t at = text.find_first_not_of(kBlanks);
  if (at == std::string_view::npos) return false;
  const bool negative = text[at] == '-';
  if (negative || text[at] == '+') ++at;
  const std::size_t digitsFrom = at;
  long long magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), kTooLarge);
  if (at == digitsFrom || text.find_first_not_of(kBlanks, at) != std::string_view::npos) return false;
  const long long parsed = negative ? -magnitude : magnitude;
  if (parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
  if (pDX->m_bFailed) return;
  DialogWindow* window = pDX->m_pDlgWnd->Window();
  if (!window || !platform::HasEdit(*window, id)) return;
  if (pDX->m_bSaveAndValidate)
    value = platform::EditBytes(*window, id);
  else
    platform::SetEditBytes(*window, id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_bFailed) return;
  DialogWindow* window = pDX->m_pDlgWnd->Window();
  if (!window || !platform::HasEdit(*window, id)) return;
  if (!pDX->m_bSaveAndValidate) {
    platform::SetEditBytes(*window, id, std::to_string(value));
    return;
  }
  if (!ParseInteger(platform::EditBytes(*window, id), value)) {
    pDX->m_pDlgWnd->MessageBox("Please enter an integer.", AfxGetAppTitle(), MB_OK | MB_ICONEXCLAMATION);
    platform::FocusControl(*window, id);
    pDX->m_bFailed = true;
  }
}

void DDX_Control(CDataExchange* pDX, int id, CListCtrl& control) {
  DialogWindow* window = pDX->m_pDlgWnd->Window();
  if (!window || control.IsAttached()) return;
  if (platform::ListView* view = platform::ListOf(*window, id)) {
    control.Attach(view);
    platform::RememberAttached(*window, &control);
  }
}

void DDX_Control(CDataExchange* pDX, int id, CMonthCalCtrl& control) {
  DialogWindow* window = pDX->m_pDlgWnd->Window();
  if (!window || control.IsAttached() || !platform::IsCalendar(*window, id)) return;
  control.Attach(window, id);
  platform::RememberAttached(*window, &control);
}

void DDX_MonthCalCtrl(CDataExchange* pDX, int id, CTime& value) {
  DialogWindow* window = pDX->m_pDlgWnd->Window();
  if (!window || !platform::IsCalendar(*window, id)) return;
  if (pDX->m_bSaveAndValidate) {
    int year = 0, month = 0, day = 0;
    if (platform::CalendarDay(*window, id, &year, &month, &day)) value = CTime(year, month, day, 0, 0, 0, -1);
  } else {
    std::tm local{};
    if (value.GetLocalTm(&local))
      platform::SetCalendarDay(*window, id, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
}

bool CMonthCalCtrl::GetCurSel(int* year, int* month, int* day) const {
  return m_window && platform::CalendarDay(*m_window, m_id, year, month, day);
}

bool CMonthCalCtrl::SetCurSel(int year, int month, int day) {
  return m_window && platform::IsOfferedDay(year, month, day) &&
         platform::SetCalendarDay(*m_window, m_id, year, month, day);
}
