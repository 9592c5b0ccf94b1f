// Windows Sockets 2 before the system headers pull in the first version.
#include <winsock2.h>
// after winsock2.h
#include <shellapi.h>

// The application's start-up and the system's services (core/AppBackend.h), over Win32.

#include <cstdlib>
#include <string>

#include "platform/WindowsHeaders.h"
#include "platform/core/AppBackend.h"
#include "platform/files/TextFile.h"
#include "platform/files/win32/WideText.h"

namespace platform {
namespace {

// Doubles the buffer until the path fits: a truncated path fills the whole buffer, so only a
// length below the size is complete, e.g. 260, then 520, then 1040 characters.
std::string ModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return BytesFromWide(path);
    }
    path.resize(path.size() * 2);
  }
}

// Registers the standard, list view and date control classes before any window uses them.
void RegisterControlClasses() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES;
  InitCommonControlsEx(&controls);
}

void CleanUpSockets() { WSACleanup(); }

}  // namespace

// Registers the controls and gives the executable's path; the argument is not used.
std::string StartToolkit(const char*) {
  RegisterControlClasses();
  return ModuleFileName();
}

void NameToolkitApplication(const std::string&) {}

void RunEventLoop() {
  MSG message{};
  // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Always returns true; the folder is reachable only when its attributes exist and mark a
// directory, so an empty path is never reachable.
bool LookAtStartFolder(StartFolder& folder) {
  folder = {};
  folder.path = CurrentFolder();
  const DWORD attributes =
      folder.path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(WideFromBytes(folder.path).c_str());
  folder.reachable = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Where Windows (and Wine) puts a process whose own folder it could not give it.
  for (const auto folderOf : {GetWindowsDirectoryW, GetSystemDirectoryW}) {
    std::wstring system(MAX_PATH + 1, L'\0');
    const UINT got = folderOf(system.data(), static_cast<UINT>(system.size()));
    // 0 is a failure and a count at or above the size means the buffer was too small; either way
    // that folder is skipped.
    if (got == 0 || got >= system.size()) continue;
    system.resize(got);
    folder.systemFolders.push_back(BytesFromWide(system));
  }
  return true;
}

void StopToolkit() {}

void StartToolkitForTests(const char*) { RegisterControlClasses(); }

void OpenWithShell(const std::string& target, const std::function<void()>& onNoProgram) {
  const std::wstring file = WideFromBytes(target);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_HIDE));
  // 32 and below are the system's failures: no association, no such file, ...
  if (result <= 32 && onNoProgram) onNoProgram();
}

bool OpenWithShellNow(const std::string& target) {
  bool opened = true;
  // Relies on OpenWithShell calling the callback before it returns.
  OpenWithShell(target, [&opened] { opened = false; });
  return opened;
}

bool StartSockets() {
  WSADATA data{};
  // Asks for version 1.1 and refuses any other negotiated version; cleanup is registered with
  // atexit only after success.
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  if (LOBYTE(data.wVersion) != 1 || HIBYTE(data.wVersion) != 1) {
    WSACleanup();
    return false;
  }
  std::atexit(CleanUpSockets);
  return true;
}

}  // namespace platform
