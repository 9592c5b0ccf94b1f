#include "cli/win32/ConsoleStreams.h"

#include "platform/WindowsHeaders.h"
// after windows.h
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>

namespace cli {

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::vector<std::string> ArgumentsOf(const std::wstring& commandLine) {
  std::vector<std::string> args;
  // An empty line would give this program's own path as the one word: there is nothing after it.
  if (commandLine.find_first_not_of(L" \t") == std::wstring::npos) return args;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(commandLine.c_str(), &count);
  if (words == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(words[i]));
  LocalFree(static_cast<HLOCAL>(words));
  return args;
}

std::vector<std::string> ProcessArguments() { return ArgumentsOf(GetCommandLineW()); }

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The console's text in pieces it takes in one call, never parting the two halves of a letter
// outside the first plane.
bool WriteToConsole(HANDLE console, std::wstring_view text) {
  constexpr std::size_t kPiece = 8192;
  while (!text.empty()) {
    std::size_t piece = std::min(text.size(), kPiece);
    if (piece < text.size() && IS_HIGH_SURROGATE(text[piece - 1])) --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(piece), &written, nullptr) || written == 0)
      return false;
    text.remove_prefix(std::min<std::size_t>(written, text.size()));
  }
  return true;
}

bool WriteBytes(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// The report in the program the user has for web pages.
bool OpenWithShell(const std::string& file) {
  // Some handlers of a file type are shell extensions, which want COM on the calling thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring wide = WideFromUtf8(file);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (SUCCEEDED(com)) CoUninitialize();
  return result > 32;  // 32 and below are the system's failures: no association, no such file
}

}  // namespace

bool WriteToHandle(void* handle, std::string_view bytes) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (bytes.empty()) return true;
  if (IsConsole(handle)) return WriteToConsole(handle, WideFromUtf8(bytes));
  return WriteBytes(handle, bytes);
}

Streams ProcessStreams() {
  Streams streams;
  streams.out = [](std::string_view text) { return WriteToHandle(GetStdHandle(STD_OUTPUT_HANDLE), text); };
  streams.err = [](std::string_view text) { (void)WriteToHandle(GetStdHandle(STD_ERROR_HANDLE), text); };
  streams.open = OpenWithShell;
  return streams;
}

}  // namespace cli
