#include "platform/win32/Services.h"

#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/core/DialogCore.h"
#include "platform/core/DisplayText.h"
#include "platform/core/LastChanceCore.h"
#include "platform/win32/DialogWindow.h"

namespace platform {

std::wstring DisplayWide(std::string_view bytes) {
  const std::u16string text = DisplayTextFromBytes(bytes);
  return {text.begin(), text.end()};
}

HICON IconHandle(const IconResource& icon) {
  // The icon resource of the same id in the executable, at the system's large icon size.
  return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon.id));
}

void EndSessionNow() {
  CWinApp* app = AfxGetApp();
  CDialog* main = app ? app->m_pMainWnd : nullptr;
  const HWND hwnd = main && main->Window() ? main->Window()->Handle() : nullptr;
  if (!hwnd) return;
  if (main->Window()->IsDestroying()) {
    // The main dialog has saved already and shows its boxes now: the log, its rescue file or
    // the entries on stderr were written before any box. Nothing is left to keep, and the
    // session must not wait for the boxes to be answered.
    RunLastChance();
    ExitProcess(0);
  }
  EndMainDialogFromOutside();
  // Destroying the main dialog now, rather than when its loop returns, destroys what it owns
  // first (an open box, the calendar), then runs its own OnDestroy, which saves.
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

}  // namespace platform
