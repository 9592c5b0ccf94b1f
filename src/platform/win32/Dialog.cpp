// A dialog's window over Win32 (core/DialogBackend.h): the dialog manager makes it from our
// template, runs its modal loop and destroys it.

#include "platform/core/DialogBackend.h"
#include "platform/core/Seams.h"
#include "platform/win32/DialogWindow.h"
#include "platform/win32/TemplateBuilder.h"

namespace platform {
namespace {

HWND HandleOf(const DialogWindow* window) { return window ? window->Handle() : nullptr; }

}  // namespace

DialogWindow* NewDialogWindow(CDialog& dialog, DialogWindow* owner) {
  return new DialogWindow(&dialog, HandleOf(owner));
}

void DeleteDialogWindow(DialogWindow* window) { delete window; }

bool CreateDialogWindow(DialogWindow& window) {
  const std::vector<DWORD> bytes = BuildDialogTemplate(window.Owner()->Template());
  const HWND hwnd =
      CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                 window.OwnerHandle(), &DialogWindow::Proc, reinterpret_cast<LPARAM>(&window));
  if (!hwnd) return false;
  if (!window.EndedAtStart()) ShowWindow(hwnd, SW_SHOW);
  return true;
}

bool RunModalDialogWindow(DialogWindow& window) {
  const std::vector<DWORD> bytes = BuildDialogTemplate(window.Owner()->Template());
  // The dialog manager shows the window, runs its loop until EndDialog and destroys it.
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                 window.OwnerHandle(), &DialogWindow::Proc, reinterpret_cast<LPARAM>(&window)) != -1;
}

void QuitModalLoop(DialogWindow& window, int result) {
  if (const HWND hwnd = window.Handle()) ::EndDialog(hwnd, result);
}

void DestroyDialogWindow(DialogWindow& window) {
  if (const HWND hwnd = window.Handle()) ::DestroyWindow(hwnd);
}

bool HasSystemWindow(const DialogWindow& window) { return window.Handle() != nullptr; }

void ScheduleModalHook(DialogWindow& window) { PostMessageW(window.Handle(), kRunModalHookMessage, 0, 0); }

// Destroying the main window destroys the windows it owns (an open box, the calendar) before it.
void DismissWindowsAbove(DialogWindow&) {}

void ApplyIcon(DialogWindow& window, HICON icon, bool bigIcon) {
  SendMessageW(window.Handle(), WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

bool IsIconic(const DialogWindow& window) { return ::IsIconic(window.Handle()) != FALSE; }

CRect ClientRect(const DialogWindow& window) {
  RECT client{};
  if (!::GetClientRect(window.Handle(), &client)) return CRect{};
  return CRect{client.left, client.top, client.right, client.bottom};
}

bool DefaultSysCommand(DialogWindow& window, UINT id, LPARAM lParam) {
  // What the dialog manager does with it: close becomes WM_CLOSE and so IDCANCEL.
  DefWindowProcW(window.Handle(), WM_SYSCOMMAND, id, lParam);
  return true;
}

void BeginPaint(DialogWindow& window) { window.BeginPaint(); }
void EndPaint(DialogWindow& window) { window.EndPaint(); }

void DefaultPaint(DialogWindow& window) {
  if (window.IsPainting()) window.UseDefaultPaint();
}

void EraseIconBackground(DialogWindow& window) {
  if (window.PaintDC()) SendMessageW(window.Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(window.PaintDC()), 0);
}

void DrawIcon(DialogWindow& window, int x, int y, HICON icon) {
  if (window.PaintDC()) ::DrawIcon(window.PaintDC(), x, y, icon);
}

}  // namespace platform
