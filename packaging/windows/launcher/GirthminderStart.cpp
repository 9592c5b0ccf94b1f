// Starts Girthminder from the Start menu. The program keeps its files in its current folder;
// from the menu that would be the program's own folder, so this runs it in the user's data
// folder, Documents\Girthminder, instead and, on a first start, puts the sample report
// templates there so that Report works at once. Files already in the folder are never replaced.
//
//   girthminder-start.exe                      starts the program in the data folder
//   girthminder-start.exe --open-data-folder   opens the data folder in Explorer instead (the
//                                              Start menu's "Girthminder data folder")
//
// Either way the folder is made, with the samples, first. Other arguments are ignored.

#include <windows.h>
// windows.h must come first
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr const wchar_t* kCaption = L"Girthminder";

void Fail(const std::wstring& what) { MessageBoxW(nullptr, what.c_str(), kCaption, MB_OK | MB_ICONERROR); }

// The folder this launcher was started from, where girthminder.exe and the samples are.
std::wstring OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\'));
}

// The user's Documents, wherever it has been moved (another drive, a synced folder).
std::wstring DocumentsFolder() {
  PWSTR documents = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents))) folder = documents;
  CoTaskMemFree(documents);
  return folder;
}

// The folder is there afterwards: made now, or there before (a file of that name is no folder).
bool MakeFolder(const std::wstring& path) {
  CreateDirectoryW(path.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file, a folder or a link (even one that leads nowhere) under that name.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An empty plain file, what Report leaves for a missing template: it holds nothing of the
// user's. A link or a folder is never counted as empty.
bool EmptyFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found)) return false;
  return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
         found.nFileSizeHigh == 0 && found.nFileSizeLow == 0;
}

// The samples go in only when neither template holds anything, so that a template of the
// user's is never mixed with a sample; an empty template is replaced, and CopyFileW with
// bFailIfExists never writes over a file.
void PutSamples(const std::wstring& samples, const std::wstring& data) {
  const std::wstring names[] = {L"\\ReportOutter.htm", L"\\ReportInner.htm"};
  for (const std::wstring& name : names) {
    if (Exists(data + name) && !EmptyFile(data + name)) return;
  }
  for (const std::wstring& name : names) {
    if (EmptyFile(data + name)) DeleteFileW((data + name).c_str());
    CopyFileW((samples + name).c_str(), (data + name).c_str(), TRUE);
  }
}

// Whether the launcher was asked to open the data folder rather than start the program.
bool OpenDataFolderAsked() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  bool asked = false;
  for (int i = 1; i < count; ++i) asked = asked || std::wstring(arguments[i]) == L"--open-data-folder";
  LocalFree(arguments);
  return asked;
}

// The folder in the user's file manager, as double-clicking it would show it.
int OpenFolder(const std::wstring& folder) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  CoUninitialize();
  if (result <= 32) {
    Fail(L"Girthminder cannot open its data folder:\n" + folder);
    return 1;
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
  const std::wstring here = OwnFolder();
  const std::wstring documents = DocumentsFolder();
  if (here.empty() || documents.empty()) {
    Fail(L"Girthminder cannot find your Documents folder.");
    return 1;
  }
  const std::wstring data = documents + L"\\Girthminder";
  if (!MakeFolder(data)) {
    Fail(L"Girthminder cannot create its data folder:\n" + data);
    return 1;
  }
  PutSamples(here + L"\\samples", data);
  if (OpenDataFolderAsked()) return OpenFolder(data);

  const std::wstring program = here + L"\\girthminder.exe";
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, data.c_str(), &startup,
                      &process)) {
    Fail(L"Girthminder cannot start:\n" + program);
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
