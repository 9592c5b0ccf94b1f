#pragma once

// The application object, process entry and the operating system services the program uses:
// message boxes, the shell's open, socket start-up.

#include <functional>
#include <string>

#include "platform/Win32Types.h"

class CDialog;

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual bool InitInstance();
  virtual int ExitInstance();
  // Commands no dialog handled; ID_HELP goes to OnHelp.
  virtual bool OnCommand(int id);
  // The framework's help: opens the installed manual when there is one (platform::InstalledManual).
  virtual void OnHelp();

  CDialog* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// The process entry: starts the toolkit with the program name only (no argument reaches it),
// calls InitInstance and then ExitInstance of the one application object.
int AfxWinMain(int argc, char** argv);

// The caption of application message boxes: the executable's name without its extension.
const std::string& AfxGetAppTitle();

// A box with the application title as caption. Without an icon in `type` it shows the
// exclamation icon.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

bool AfxSocketInit();
void AfxEnableControlContainer();
void Enable3dControlsStatic();

// The shell's "open" of a file name (resolved against the current directory) or a web address.
// `onNoProgram` runs when no program could open it: at once, or from the event loop when the
// system tells only later (the desktop's opener on Linux ends with a failure).
void ShellOpen(const std::string& target, const std::function<void()>& onNoProgram = {});

// The same open for the command line, which runs no event loop: waits a moment for the answer
// and returns false when no program could open it.
bool ShellOpenNow(const std::string& target);

namespace platform {

// The full path of the manual installed with the program, or empty when there is none.
std::string InstalledManual();

// The box's text when no program could open the manual at `target` (a path or an address).
std::string NoProgramForManualText(const std::string& target);

}  // namespace platform
