// The editing commands: Add, Update, Remove, Clear, and the date selection.

#include <string>

#include "log/DateSelectDlg.h"
#include "log/GirthminderDlg.h"
#include "platform/WinApp.h"
#include "res/Resources.h"

// A blank date adds nothing; a date already in the list is added only when the user answers yes,
// so duplicate dates are allowed by choice.
void CGirthminderDlg::OnAdd() {
  UpdateData(true);
  UpdateData(true);
  if (m_strDate.empty()) {
    MessageBox("Date Cannot be Blank.\r\nNo entry added.", "Error", MB_OK);
  } else if (!IsDuplicateDate() ||
             AfxMessageBox("This entry is already in the list.\r\nDo you really want to add this item?", MB_YESNO) ==
                 IDYES) {
    // A new entry always goes on top, whatever its date.
    m_listLog.InsertItem(0, m_strDate);
    // The date is the row's item text in column 0 (kDate); this loop fills the other columns, one
    // per field, from the form.
    for (int field = kWeight; field < kFieldCount; ++field) m_listLog.SetItemText(0, field, *FormField(field));
    AutoSizeColumns();
    RefreshEntryCount();
  }
  UpdateData(false);
}

// Compares the form's date with each row's date column byte for byte, and refreshes m_nEntryCount
// from the list as it goes.
bool CGirthminderDlg::IsDuplicateDate() {
  UpdateData(true);
  m_nEntryCount = m_listLog.GetItemCount();
  if (m_nEntryCount <= 0) return false;
  for (int i = 0; i < m_nEntryCount; ++i) {
    if (m_listLog.ItemTextView(i, kDate) == m_strDate) return true;
  }
  return false;
}

void CGirthminderDlg::OnUpdate() {
  UpdateData(true);
  UpdateData(true);
  if (!m_strDate.empty()) {
    const int row = m_listLog.GetSelectionMark();
    // -1 means no row is selected; the list then stays unchanged.
    if (row != -1) WriteFormToRow(row);
  }
  AutoSizeColumns();
  UpdateData(false);
}

void CGirthminderDlg::OnRemove() {
  UpdateData(true);
  const int row = m_listLog.GetSelectionMark();
  if (row != -1) m_listLog.DeleteItem(row);
  AutoSizeColumns();
  RefreshEntryCount();
  UpdateData(false);
}

void CGirthminderDlg::ClearForm() {
  UpdateData(true);
  for (int field = 0; field < kFieldCount; ++field) FormField(field)->clear();
  UpdateData(false);
}

void CGirthminderDlg::OnSelectDate() {
  UpdateData(true);
  UpdateData(true);

  CDateSelectDlg dlg(this);
  dlg.m_time = CTime::GetCurrentTime();
  dlg.DoModal();

  std::tm local{};
  // The form's date changes only when the chosen time converts to local time.
  if (dlg.m_time.GetLocalTm(&local)) {
    m_strDate = DayText(local);
    UpdateData(false);
  }
  UpdateData(false);
}
