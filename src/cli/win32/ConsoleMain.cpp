// girthminder.com, the console program beside girthminder.exe. cmd and PowerShell take a .com
// before an .exe of the same name, so `girthminder ...` typed there runs this one: a console
// program, which the shell waits for, whose output reaches the console or the file it is
// redirected to, and whose exit status the shell sees. With arguments it runs the command line;
// without, it starts the window program beside it and ends at once, as the window program
// itself would have been started.

#include <string>

#include "cli/CommandLine.h"
#include "cli/win32/ConsoleStreams.h"
#include "platform/WindowsHeaders.h"

namespace {

std::wstring ThisProgramsPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The window program: this program's path with .exe for its extension.
std::wstring WindowProgramPath() {
  std::wstring path = ThisProgramsPath();
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::size_t dot = path.find_last_of(L'.');
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  return path.empty() ? path : path + L".exe";
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) return "system error " + std::to_string(error);
  return cli::Utf8FromWide(message);
}

// Starts the window program in the current folder, without waiting for it. Its status when
// it could not be started, after a line on the error output.
int StartWindowProgram(const cli::Streams& streams) {
  const std::wstring program = WindowProgramPath();
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (program.empty() || !CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                         nullptr, &startup, &started)) {
    const DWORD error = GetLastError();
    streams.err("girthminder: the window cannot be started: " + cli::Utf8FromWide(program) + ": " +
                SystemMessage(error) + "\n");
    return cli::kExitFileError;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return cli::kExitOk;
}

}  // namespace

int main() {
  const cli::Streams streams = cli::ProcessStreams();
  const std::vector<std::string> args = cli::ProcessArguments();
  if (args.empty()) return StartWindowProgram(streams);
  return cli::Run(args, streams);
}
