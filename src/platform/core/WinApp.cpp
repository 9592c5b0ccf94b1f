// The application object and the process's start-up sequence: the title from the executable,
// InitInstance, the event loop, ExitInstance.

#include "platform/WinApp.h"

#include <string>

#include "platform/TestSeams.h"
#include "platform/core/AppBackend.h"
#include "platform/files/TextFile.h"

namespace {

CWinApp* g_app = nullptr;
std::string g_appTitle;
std::string g_programPath;  // the executable file, as the system names it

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

// Where an installation puts the manual, relative to the executable's folder: beside it (the
// Windows zip), or in the prefix's share/girthminder (bin/../share, as `cmake --install` and the
// Debian package lay it out). The first that exists wins.
std::string ManualBesideProgram(const std::string& programPath) {
  const auto slash = programPath.find_last_of("/\\");
  if (slash == std::string::npos) return {};  // no folder known: nothing to look beside
  const char separator = programPath[slash];
  const std::string folder = programPath.substr(0, slash + 1);
  std::string beside = folder + "manual.htm";
  if (platform::FileExists(beside)) return beside;
  const auto parentSlash = programPath.find_last_of("/\\", slash == 0 ? 0 : slash - 1);
  if (parentSlash == std::string::npos || parentSlash == slash) return {};
  const std::string shared =
      programPath.substr(0, parentSlash + 1) + "share" + separator + "girthminder" + separator + "manual.htm";
  return platform::FileExists(shared) ? shared : std::string();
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
  // The installed manual is the application's help; without one there is nothing to open.
  const std::string manual = platform::InstalledManual();
  if (manual.empty()) return;
  ShellOpen(manual, [manual] { AfxMessageBox(platform::NoProgramForManualText(manual), MB_OK | MB_ICONEXCLAMATION); });
}

CWinApp* AfxGetApp() { return g_app; }

const std::string& AfxGetAppTitle() { return g_appTitle; }

int AfxWinMain(int, char** argv) {
  // The title is the executable file's own name, whatever name it was started by; no
  // command-line argument changes anything.
  const char* programName = argv[0] ? argv[0] : "";
  SetAppTitleFromPath(programName);
  g_programPath = platform::StartToolkit(programName);
  SetAppTitleFromPath(g_programPath);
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

void SetProgramPathForTests(const std::string& path) { g_programPath = path; }

std::string InstalledManual() { return ManualBesideProgram(g_programPath); }

std::string NoProgramForManualText(const std::string& target) {
  return "The manual is\r\n" + target + "\r\nbut no program could open it. Open it with a web browser.";
}

}  // namespace platform
