// Reads back what the installer left, for the installer's test under Wine:
//
//   shellinfo.exe shortcut LINK.lnk   the target, the working folder, the icon (path,index) and
//                                     the arguments, one per line
//   shellinfo.exe version FILE.exe    the file's version from its version information
//   shellinfo.exe open LINK.lnk       opens the shortcut as the Start menu does
//
// Exits 1 when the file cannot be read.

#include <windows.h>
// windows.h must come first
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Utf8Text.h"

namespace {

// A buffer the system filled, up to its terminating null.
std::wstring Filled(std::wstring buffer) {
  buffer.resize(buffer.find(L'\0'));
  return buffer;
}

int PrintShortcut(const wchar_t* path) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return 1;
  IPersistFile* file = nullptr;
  int result = 1;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path, STGM_READ))) {
      std::wstring target(MAX_PATH, L'\0');
      std::wstring folder(MAX_PATH, L'\0');
      std::wstring icon(MAX_PATH, L'\0');
      std::wstring arguments(INFOTIPSIZE, L'\0');
      int index = 0;
      link->GetPath(target.data(), MAX_PATH, nullptr, SLGP_RAWPATH);
      link->GetWorkingDirectory(folder.data(), MAX_PATH);
      link->GetIconLocation(icon.data(), MAX_PATH, &index);
      link->GetArguments(arguments.data(), INFOTIPSIZE);
      std::printf("%s\n%s\n%s,%d\n%s\n", Utf8(Filled(target)).c_str(), Utf8(Filled(folder)).c_str(),
                  Utf8(Filled(icon)).c_str(), index, Utf8(Filled(arguments)).c_str());
      result = 0;
    }
    file->Release();
  }
  link->Release();
  return result;
}

int PrintVersion(const wchar_t* path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return 1;
  std::vector<char> info(size);
  if (!GetFileVersionInfoW(path, 0, size, info.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr) return 1;
  std::printf("%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)}, unsigned{LOWORD(fixed->dwFileVersionMS)},
              unsigned{HIWORD(fixed->dwFileVersionLS)}, unsigned{LOWORD(fixed->dwFileVersionLS)});
  return 0;
}

int Open(const wchar_t* path) {
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: shellinfo.exe shortcut|version|open FILE\n", stderr);
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring command = argv[1];
  int result = 2;
  if (command == L"shortcut") result = PrintShortcut(argv[2]);
  if (command == L"version") result = PrintVersion(argv[2]);
  if (command == L"open") result = Open(argv[2]);
  CoUninitialize();
  return result;
}
