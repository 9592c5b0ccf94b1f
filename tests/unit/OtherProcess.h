#pragma once

// What another process does to the log's folder, for the scenarios that need one: this test
// program started again to run one of its tests, and a file held open as another save holds
// its temporary file. The scenarios are written once; each system defines these
// (unit/posix/OtherProcess.cpp, windows/OtherProcess.cpp).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// This test program, started again to run only `test` (a disabled test's full name), with the
// variables of `environment` set for it. It is stopped, if it still runs, when this goes.
class OtherProcess {
 public:
  OtherProcess(const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment);
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  ~OtherProcess();

  bool Started() const { return m_process != kNone; }
  // Waits at most `seconds` for it to end: its exit code, or -1 when it did not end.
  int Wait(int seconds);

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t m_process = kNone;  // POSIX: its process id; Windows: its process handle
};

// Holds `path` open as a save that still runs in another process holds its temporary file
// (POSIX: an exclusive flock; Windows: a handle that shares no deletion), until let go.
class HeldAsAnotherSave {
 public:
  explicit HeldAsAnotherSave(const std::string& path);
  HeldAsAnotherSave(const HeldAsAnotherSave&) = delete;
  HeldAsAnotherSave& operator=(const HeldAsAnotherSave&) = delete;
  ~HeldAsAnotherSave() { LetGo(); }

  bool Holds() const { return m_file != kNone; }
  void LetGo();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t m_file = kNone;  // POSIX: a descriptor; Windows: a handle
};

}  // namespace testing_support
