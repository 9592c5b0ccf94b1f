#include "platform/Dialog.h"

#include "platform/core/DialogCore.h"
#include "platform/core/Seams.h"
#include "platform/win32/DialogWindow.h"
#include "platform/win32/TemplateBuilder.h"

using platform::DialogWindow;

namespace {

HWND HandleOf(const CDialog* dialog) { return dialog && dialog->Window() ? dialog->Window()->Handle() : nullptr; }

HWND OwnerOf(const CDialog* dialog) { return HandleOf(platform::OwnerOf(*dialog)); }

}  // namespace

// Made and destroyed here, where the window's type is complete.
CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* parent)
    : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() { m_window.reset(); }

bool CDialog::Create() {
  if (IsWindow()) return false;
  m_window = std::make_unique<DialogWindow>(this);
  m_ended = false;
  m_result = -1;
  const std::vector<DWORD> bytes = platform::BuildDialogTemplate(m_template);
  const HWND hwnd =
      CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                 OwnerOf(this), &DialogWindow::Proc, reinterpret_cast<LPARAM>(m_window.get()));
  if (!hwnd) return false;
  if (!m_ended) ShowWindow(hwnd, SW_SHOW);
  return true;
}

int CDialog::DoModal() {
  m_modal = true;
  m_window = std::make_unique<DialogWindow>(this);
  m_window->m_modal = true;
  m_ended = false;
  m_result = -1;
  const std::vector<DWORD> bytes = platform::BuildDialogTemplate(m_template);
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), OwnerOf(this),
                              &DialogWindow::Proc, reinterpret_cast<LPARAM>(m_window.get()));
  m_window.reset();
  m_modal = false;
  return result == -1 ? -1 : m_result;
}

void CDialog::EndDialog(int result) {
  const HWND hwnd = HandleOf(this);
  if (!hwnd) return;
  m_result = result;
  m_ended = true;
  if (m_modal)
    ::EndDialog(hwnd, result);
  else
    ::DestroyWindow(hwnd);
}

bool CDialog::IsWindow() const { return HandleOf(this) != nullptr; }

void CDialog::DestroyWindow() {
  if (const HWND hwnd = HandleOf(this)) ::DestroyWindow(hwnd);
}

void CDialog::SetIcon(HICON icon, bool bigIcon) {
  m_icons[bigIcon ? 1 : 0] = icon;
  if (const HWND hwnd = HandleOf(this))
    SendMessageW(hwnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

bool CDialog::IsIconic() const {
  const HWND hwnd = HandleOf(this);
  return hwnd && ::IsIconic(hwnd);
}

void CDialog::DefaultSysCommand(UINT id, LPARAM lParam) {
  // What the dialog manager would do with it: close becomes WM_CLOSE and so IDCANCEL.
  if (const HWND hwnd = HandleOf(this)) DefWindowProcW(hwnd, WM_SYSCOMMAND, id, lParam);
}

void CDialog::GetClientRect(CRect* rect) const {
  *rect = CRect{};
  RECT client{};
  if (const HWND hwnd = HandleOf(this); hwnd && ::GetClientRect(hwnd, &client))
    *rect = CRect{client.left, client.top, client.right, client.bottom};
}

void CDialog::DefaultPaint() {
  if (m_window && m_window->IsPainting()) m_window->UseDefaultPaint();
}

CPaintDC::CPaintDC(CDialog* dialog) : m_dialog(dialog) {
  if (DialogWindow* window = m_dialog->Window()) window->BeginPaint();
}

CPaintDC::~CPaintDC() {
  if (DialogWindow* window = m_dialog->Window()) window->EndPaint();
}

void CPaintDC::EraseBackground() {
  DialogWindow* window = m_dialog->Window();
  if (!window || !window->PaintDC()) return;
  SendMessageW(window->Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(window->PaintDC()), 0);
}

void CPaintDC::DrawIcon(int x, int y, HICON icon) {
  platform::RecordDrawnIcon(x, y, icon);
  DialogWindow* window = m_dialog->Window();
  if (window && window->PaintDC()) ::DrawIcon(window->PaintDC(), x, y, icon);
}
