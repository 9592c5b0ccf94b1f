// The members of CDialog that need no toolkit: the routing of commands, the data exchange's
// entry, the default handlers. What makes, runs, paints and ends the window is the backend's.

#include "platform/Dialog.h"

#include "platform/WinApp.h"
#include "platform/core/DialogBackend.h"
#include "platform/core/DialogCore.h"
#include "platform/core/Seams.h"

namespace platform {

CDialog* OwnerOf(const CDialog& dialog) {
  if (dialog.Parent()) return dialog.Parent();
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd != &dialog ? app->m_pMainWnd : nullptr;
}

}  // namespace platform

bool CDialog::UpdateData(bool saveAndValidate) {
  if (!IsWindow()) return false;
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return !exchange.m_bFailed;
}

int CDialog::MessageBox(const std::string& text, const std::string& caption, UINT type) {
  return platform::ShowMessageBox({text, caption, type, false}, m_window.get());
}

HICON CDialog::GetIcon(bool bigIcon) const { return m_icons[bigIcon ? 1 : 0]; }

CMenu* CDialog::GetSystemMenu(bool revert) {
  if (!IsWindow()) return nullptr;
  if (revert) {
    platform::RevertSystemMenu(*m_window);
    return nullptr;
  }
  return platform::SystemMenuOf(*m_window);
}

void CDialog::SendCommand(int id) {
  if (!OnCommand(id) && AfxGetApp()) AfxGetApp()->OnCommand(id);
}

void CDialog::SendSysCommand(UINT id, LPARAM lParam) { OnSysCommand(id, lParam); }

bool CDialog::OnCommand(int id) {
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::OnNotify(const NMHDR&, LRESULT*) { return false; }

void CDialog::OnSysCommand(UINT id, LPARAM lParam) { DefaultSysCommand(id, lParam); }

void CDialog::OnPaint() { DefaultPaint(); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnDestroy() {}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}
