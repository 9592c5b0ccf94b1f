// The members of CDialog, once for every backend: the window's life (create, the modal run,
// its end and destruction), the routing of commands, the data exchange's entry, icons, system
// commands, painting and the default handlers. The backend makes, runs, paints and destroys
// the window itself (core/DialogBackend.h).

#include "platform/Dialog.h"

#include "platform/SaveWait.h"
#include "platform/WinApp.h"
#include "platform/core/DialogBackend.h"
#include "platform/core/DialogCore.h"
#include "platform/core/Seams.h"

namespace platform {

// A dialog with no parent is owned by the application's main window, unless it is that main
// window, which is then owned by none.
CDialog* OwnerOf(const CDialog& dialog) {
  if (dialog.Parent()) return dialog.Parent();
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd != &dialog ? app->m_pMainWnd : nullptr;
}

void DialogWindowDeleter::operator()(DialogWindow* window) const { DeleteDialogWindow(window); }

// Icons set before the window existed are applied first. A modal hook is scheduled only if
// OnInitDialog did not already end the dialog. The ended flag lets the backend skip showing the
// window.
DialogStart StartDialogWindow(CDialog& dialog) {
  DialogWindow& window = *dialog.m_window;
  for (const bool bigIcon : {false, true})
    if (HICON icon = dialog.GetIcon(bigIcon)) ApplyIcon(window, icon, bigIcon);
  const bool focusFirst = dialog.OnInitDialog();
  if (dialog.m_modal && !dialog.m_ended && HasModalHook()) ScheduleModalHook(window);
  return {focusFirst, dialog.m_ended};
}

void DialogWindowDestroying(CDialog& dialog) { dialog.OnDestroy(); }

// Gives up when there is no main window or it has no system window. Boxes and dialogs above it are
// dismissed before the main dialog is cancelled.
void EndMainDialogFromOutside() {
  NoteEndRequested();  // a save waiting for its turn stops waiting
  CWinApp* app = AfxGetApp();
  CDialog* main = app ? app->m_pMainWnd : nullptr;
  if (!main || !main->IsWindow()) return;
  DismissWindowsAbove(*main->Window());
  main->EndDialog(IDCANCEL);
}

}  // namespace platform

CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* parent)
    : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() = default;

platform::DialogWindow* CDialog::Window() const { return IsWindow() ? m_window.get() : nullptr; }

bool CDialog::IsWindow() const { return m_window && platform::HasSystemWindow(*m_window); }

// Resets the ended flag and result on each run, so one dialog object can be created or run again.
void CDialog::BeginLife(bool modal) {
  m_modal = modal;
  m_ended = false;
  m_result = -1;
  CDialog* owner = platform::OwnerOf(*this);
  m_window.reset(platform::NewDialogWindow(*this, owner ? owner->Window() : nullptr));
}

bool CDialog::Create() {
  if (IsWindow()) return false;
  BeginLife(false);
  return platform::CreateDialogWindow(*m_window);
}

// Returns -1 when a window is already open or none could be made. DestroyWindow checks IsWindow,
// so it does nothing if the backend already destroyed the window. A run that ends without
// EndDialog also returns -1, from BeginLife.
int CDialog::DoModal() {
  if (IsWindow()) return -1;
  BeginLife(true);
  const bool ran = platform::RunModalDialogWindow(*m_window);
  DestroyWindow();
  m_window.reset();
  m_modal = false;
  return ran ? m_result : -1;
}

// Does nothing without a live window, so a second EndDialog after destruction is ignored.
void CDialog::EndDialog(int result) {
  if (!IsWindow()) return;
  m_result = result;
  m_ended = true;
  // A modal run ends when its loop returns (at once, if it has not begun); a window without a
  // loop of its own goes now.
  if (m_modal)
    platform::QuitModalLoop(*m_window, result);
  else
    DestroyWindow();
}

void CDialog::DestroyWindow() {
  if (IsWindow()) platform::DestroyDialogWindow(*m_window);
}

void CDialog::SetIcon(HICON icon, bool bigIcon) {
  m_icons[bigIcon ? 1 : 0] = icon;
  if (IsWindow()) platform::ApplyIcon(*m_window, icon, bigIcon);
}

bool CDialog::IsIconic() const { return IsWindow() && platform::IsIconic(*m_window); }

void CDialog::GetClientRect(CRect* rect) const { *rect = IsWindow() ? platform::ClientRect(*m_window) : CRect{}; }

// The low four bits of a system command's id are masked off before the compare, so SC_CLOSE with
// those bits set still cancels.
void CDialog::DefaultSysCommand(UINT id, LPARAM lParam) {
  if (IsWindow() && platform::DefaultSysCommand(*m_window, id, lParam)) return;
  // What the dialog manager does with the close command: the dialog is cancelled.
  if ((id & 0xFFF0) == SC_CLOSE) OnCancel();
}

void CDialog::DefaultPaint() {
  if (IsWindow()) platform::DefaultPaint(*m_window);
}

#ifndef _WIN32
// The classic large icon: 32 by 32 pixels.
int GetSystemMetrics(int index) { return index == SM_CXICON || index == SM_CYICON ? 32 : 0; }
#endif

// Painting begins here and ends in the destructor, so the pair always matches for the object's
// lifetime.
CPaintDC::CPaintDC(CDialog* dialog) : m_dialog(dialog) {
  if (platform::DialogWindow* window = m_dialog->Window()) platform::BeginPaint(*window);
}

CPaintDC::~CPaintDC() {
  if (platform::DialogWindow* window = m_dialog->Window()) platform::EndPaint(*window);
}

void CPaintDC::EraseBackground() {
  if (platform::DialogWindow* window = m_dialog->Window()) platform::EraseIconBackground(*window);
}

void CPaintDC::DrawIcon(int x, int y, HICON icon) {
  // Recorded even when the window is gone, so a test hook sees every draw request.
  platform::RecordDrawnIcon(x, y, icon);
  if (platform::DialogWindow* window = m_dialog->Window()) platform::DrawIcon(*window, x, y, icon);
}

// Returns false when there is no window or any exchange step failed. Each DDX_Text returns at once
// once m_bFailed is set, so only the first bad field shows a box.
bool CDialog::UpdateData(bool saveAndValidate) {
  if (!IsWindow()) return false;
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return !exchange.m_bFailed;
}

int CDialog::MessageBox(const std::string& text, const std::string& caption, UINT type) {
  return platform::ShowMessageBox({text, caption, type, false}, Window());
}

HICON CDialog::GetIcon(bool bigIcon) const { return m_icons[bigIcon ? 1 : 0]; }

// Reverting always returns null. Without a live window the result is also null.
CMenu* CDialog::GetSystemMenu(bool revert) {
  if (!IsWindow()) return nullptr;
  if (revert) {
    platform::RevertSystemMenu(*m_window);
    return nullptr;
  }
  return platform::SystemMenuOf(*m_window);
}

// Commands the dialog does not handle, such as ID_HELP, go to the application object.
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
  // When validation fails, the dialog stays open.
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnDestroy() {}

bool CDialog::OnInitDialog() {
  // Fills the controls from the members. Returning true lets the backend focus the first control.
  UpdateData(false);
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}
