// The application object and the process's start-up sequence: the title from the executable,
// InitInstance, the event loop, ExitInstance.

#include "platform/WinApp.h"

#include <string>

#include "platform/TestSeams.h"
#include "platform/core/AppBackend.h"

namespace {

CWinApp* g_app = nullptr;
std::string g_appTitle;

// The executable's file name without its folder and its extension.
void SetAppTitleFromPath(std::string name) {
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  g_appTitle = std::move(name);
}

// The program's files live in its current folder: one it can't use ends the program, with a
// box, before any file is read or written, rather than files being read or written elsewhere.
bool StartFolderIsUsable() {
  platform::StartFolder folder;
  if (!platform::LookAtStartFolder(folder)) return true;
  const std::string problem = platform::UnusableStartFolderText(folder);
  if (problem.empty()) return true;
  AfxMessageBox(problem, MB_OK | MB_ICONHAND);
  return false;
}

}  // namespace

CWinApp::CWinApp(const char*) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

bool CWinApp::InitInstance() { return true; }
int CWinApp::ExitInstance() { return 0; }

bool CWinApp::OnCommand(int id) {
  if (id == ID_HELP) {
    OnHelp();
    return true;
  }
  return false;
}

void CWinApp::OnHelp() {
  // The program installs no help file, so there is nothing to open.
}

CWinApp* AfxGetApp() { return g_app; }

const std::string& AfxGetAppTitle() { return g_appTitle; }

int AfxWinMain(int, char** argv) {
  // The title is the executable file's own name, whatever name it was started by; no
  // command-line argument changes anything.
  const char* programName = argv[0] ? argv[0] : "";
  SetAppTitleFromPath(programName);
  SetAppTitleFromPath(platform::StartToolkit(programName));
  platform::NameToolkitApplication(g_appTitle);
  CWinApp* app = AfxGetApp();
  int result = 1;
  if (app && StartFolderIsUsable()) {
    if (app->InitInstance()) platform::RunEventLoop();
    result = app->ExitInstance();
  }
  platform::StopToolkit();
  return result;
}

namespace platform {

void InitApplicationForTests(const char* programName) {
  SetAppTitleFromPath(programName);
  StartToolkitForTests(programName);
}

}  // namespace platform
