// The services the program asks of the system, each behind its test seam: message boxes, the
// shell, socket start-up, and the hooks for modal dialogs and drawn icons.

#include <functional>
#include <utility>

#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/core/AppBackend.h"
#include "platform/core/DialogBackend.h"
#include "platform/core/Seams.h"

namespace platform {
namespace {

// Each hook is empty until a test sets one; while empty, the matching service makes the real
// system call.
std::function<int(const MessageBoxCall&)> g_messageBoxHook;
std::function<bool(const std::string&)> g_shellOpenHook;
std::function<bool()> g_socketInitHook;
std::function<void(CDialog&)> g_modalHook;
std::function<void(int, int, const void*)> g_drawIconHook;

}  // namespace

// Passing an empty function restores the real call.
void SetMessageBoxHook(std::function<int(const MessageBoxCall&)> hook) { g_messageBoxHook = std::move(hook); }
void SetShellOpenHook(std::function<bool(const std::string&)> hook) { g_shellOpenHook = std::move(hook); }
void SetSocketInitHook(std::function<bool()> hook) { g_socketInitHook = std::move(hook); }
void SetModalHook(std::function<void(CDialog&)> hook) { g_modalHook = std::move(hook); }
void SetDrawIconHook(std::function<void(int, int, const void*)> hook) { g_drawIconHook = std::move(hook); }

// With a hook set, the hook's result is the answer and `owner` is not used.
int ShowMessageBox(const MessageBoxCall& call, DialogWindow* owner) {
  if (g_messageBoxHook) return g_messageBoxHook(call);
  return ShowSystemMessageBox(call, owner);
}

bool HasModalHook() { return static_cast<bool>(g_modalHook); }

void RunModalHook(CDialog& dialog) {
  if (g_modalHook) g_modalHook(dialog);
}

void RecordDrawnIcon(int x, int y, const void* icon) {
  if (g_drawIconHook) g_drawIconHook(x, y, icon);
}

}  // namespace platform

// With a hook, a false result counts as no program for the target and calls onNoProgram at once.
// Without a hook, the backend gets onNoProgram and decides itself when to call it.
void ShellOpen(const std::string& target, const std::function<void()>& onNoProgram) {
  if (!platform::g_shellOpenHook) {
    platform::OpenWithShell(target, onNoProgram);
    return;
  }
  if (!platform::g_shellOpenHook(target) && onNoProgram) onNoProgram();
}

// The same choice as ShellOpen, but the result comes back at once, with no callback.
bool ShellOpenNow(const std::string& target) {
  return platform::g_shellOpenHook ? platform::g_shellOpenHook(target) : platform::OpenWithShellNow(target);
}

bool AfxSocketInit() { return platform::g_socketInitHook ? platform::g_socketInitHook() : platform::StartSockets(); }

// Both do nothing here; they exist only so that callers can keep calling them.
void AfxEnableControlContainer() {}
void Enable3dControlsStatic() {}

// The last argument is ignored.
int AfxMessageBox(const std::string& text, UINT type, UINT) {
  // Application boxes that ask for no icon show the exclamation mark.
  if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
  CWinApp* app = AfxGetApp();
  // The box is owned by the main window when both the application and its main window exist;
  // otherwise the owner is null.
  platform::DialogWindow* owner = app && app->m_pMainWnd ? app->m_pMainWnd->Window() : nullptr;
  return platform::ShowMessageBox({text, AfxGetAppTitle(), type, true}, owner);
}
