#pragma once

// The program's one window: the entry form, the list of entries and the commands.

#include <array>
#include <string>

#include "log/MeasurementEntry.h"
#include "platform/Dialog.h"
#include "platform/ListCtrl.h"
#include "platform/files/TextFile.h"
#include "res/ResourceIds.h"

class CGirthminderDlg : public CDialog {
 public:
  explicit CGirthminderDlg(CDialog* pParent = nullptr);
  ~CGirthminderDlg() override;

  // List operations.
  void SetupColumns();
  void AutoSizeColumns();
  void RowToForm(int row);
  void RefreshEntryCount();
  void ReverseLogOrder();

  // Entry commands.
  void OnAdd();
  void OnUpdate();
  void OnRemove();
  void ClearForm();
  bool IsDuplicateDate();
  void OnSelectDate();

  // The log file.
  void LoadLog();
  void SaveLog();
  // After a failed save (`cause`: errno, or storage::kLogNotReadAtStart): the list into a rescue
  // file, or on stderr when none can be written, and then the last-chance save disarmed. Gives
  // the text of the box that says where the entries are and why; empty when the list is empty.
  std::string RescueLog(int cause);
  // The save when the process ends without the window ending (LastChance.h): no box. The rows
  // are read from the last to the first when `bottomUp` (the list's own order).
  void SaveLogAtExit(bool bottomUp);
  void InsertFormAsTopRow();

  // The report.
  void OnReport();
  void BuildReport();
  std::string ReadTemplateFile(const std::string& fileName);

  // Application shell.
  void OnManual();
  HICON OnQueryDragIcon();

  void OnClickLogList(const NMHDR* pNMHDR, LRESULT* pResult);

  bool OnCommand(int id) override;
  bool OnNotify(const NMHDR& header, LRESULT* result) override;
  void OnSysCommand(UINT nID, LPARAM lParam) override;
  void OnPaint() override;
  void OnDestroy() override;
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CListCtrl m_listLog;
  // The form: a string per field (kFormEdits below) and the entry count.
  std::string m_strDate;
  int m_nEntryCount;
  std::string m_strArm;
  std::string m_strChest;
  std::string m_strWaist;
  std::string m_strWeight;
  std::string m_strNeck;
  std::string m_strLeg;
  HICON m_hIcon;

 private:
  // The form's string of a field (kFormEdits); null for a number that is no field.
  std::string* FormField(int field);
  void WriteFormToRow(int row);

  // diet.dat existed at start-up but could not be read: it must not be replaced.
  bool m_logUnreadable = false;
  // diet.dat held lines the list does not keep: the next save's backup is kept for good.
  bool m_logHadUnwritten = false;
  // Where diet.dat led, through any links, when it was read: a save never writes through a
  // link that was not there then, or led elsewhere.
  std::string m_logTarget;
  // Tells the command line that this window has diet.dat open, until the window is gone.
  platform::InUseMark m_logInUse;
};

// The form's edits, one row per field in field order: the edit's id and the member its text is
// exchanged with.
struct FormEdit {
  Field field;
  int control;
  std::string CGirthminderDlg::*member;
};

inline constexpr std::array<FormEdit, kFieldCount> kFormEdits{{
    {kDate, IDC_DATE, &CGirthminderDlg::m_strDate},
    {kWeight, IDC_WEIGHT, &CGirthminderDlg::m_strWeight},
    {kChest, IDC_CHEST, &CGirthminderDlg::m_strChest},
    {kNeck, IDC_NECK, &CGirthminderDlg::m_strNeck},
    {kArm, IDC_ARM, &CGirthminderDlg::m_strArm},
    {kLeg, IDC_LEG, &CGirthminderDlg::m_strLeg},
    {kWaist, IDC_WAIST, &CGirthminderDlg::m_strWaist},
}};

// The order in which DoDataExchange exchanges the measurements, after the date and the count.
// It is the dialog's own order, not the field order, and it is kept: the edits are written one
// after another, and anything that watches them (the window's accessibility events, say) sees
// their changes in this order.
inline constexpr std::array<Field, kFieldCount - 1> kMeasurementExchangeOrder{kArm,    kChest, kWaist,
                                                                              kWeight, kNeck,  kLeg};

namespace field_table {

constexpr bool FormEditsAreWellFormed() {
  for (int i = 0; i < kFieldCount; ++i) {
    if (kFormEdits[i].field != i || kFormEdits[i].member == nullptr) return false;
    for (int j = 0; j < i; ++j) {
      if (kFormEdits[j].control == kFormEdits[i].control || kFormEdits[j].member == kFormEdits[i].member) return false;
    }
  }
  return true;
}

static_assert(FormEditsAreWellFormed(), "kFormEdits: one row per field in field order, each its own edit and member");
static_assert(IsPermutation(kMeasurementExchangeOrder, kDate + 1), "the exchange takes every measurement once");

}  // namespace field_table
