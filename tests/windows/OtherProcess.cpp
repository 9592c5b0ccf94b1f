// Another process on Windows: this program again through CreateProcess, and a handle that
// shares no deletion.

#include "OtherProcess.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/WindowsHeaders.h"

namespace testing_support {

namespace {

// What the system gave, kept as a number in the header, which includes no <windows.h>.
HANDLE H(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }  // NOLINT(performance-no-int-to-ptr)

std::optional<std::string> Variable(const std::string& name) {
  std::vector<char> value(32768);
  const DWORD length = GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
  if (length == 0 || length >= value.size()) return std::nullopt;
  return std::string(value.data(), length);
}

}  // namespace

OtherProcess::OtherProcess(const std::string& test,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
  char exe[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string command = std::string("\"") + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
  // The child takes this process's variables as they are when it starts: set them for it,
  // and back as they were afterwards.
  std::vector<std::pair<std::string, std::optional<std::string>>> before;
  for (const auto& [name, value] : environment) {
    before.emplace_back(name, Variable(name));
    SetEnvironmentVariableA(name.c_str(), value.c_str());
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    m_process = reinterpret_cast<std::intptr_t>(process.hProcess);
  }
  for (const auto& [name, value] : before) SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
}

OtherProcess::~OtherProcess() {
  if (!Started()) return;
  if (WaitForSingleObject(H(m_process), 0) == WAIT_TIMEOUT) {
    TerminateProcess(H(m_process), 1);
    WaitForSingleObject(H(m_process), 10000);
  }
  CloseHandle(H(m_process));
}

int OtherProcess::Wait(int seconds) {
  if (!Started() || WaitForSingleObject(H(m_process), static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) return -1;
  DWORD code = 1;
  GetExitCodeProcess(H(m_process), &code);
  CloseHandle(H(m_process));
  m_process = kNone;
  return static_cast<int>(code);
}

HeldAsAnotherSave::HeldAsAnotherSave(const std::string& path) {
  const HANDLE held = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held != INVALID_HANDLE_VALUE) m_file = reinterpret_cast<std::intptr_t>(held);
}

void HeldAsAnotherSave::LetGo() {
  if (m_file != kNone) CloseHandle(H(m_file));
  m_file = kNone;
}

}  // namespace testing_support
