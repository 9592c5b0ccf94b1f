// Another process on POSIX: this program again through /proc/self/exe, and flock.

#include "OtherProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Declared here because the constructor copies the current environment from it.
extern char** environ;

namespace testing_support {

namespace {

// The texts as a list that ends in a null pointer, as exec takes its arguments and variables.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  // The pointers point into each string's own buffer, so `texts` must stay alive and unresized
  // until exec has used them.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

OtherProcess::OtherProcess(const std::string& test,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    bool replaced = false;
    // An inherited variable is dropped when its name is set anew, so the child sees one
    // definition: for {"HOME","/x"}, "HOME=/old" is dropped but "HOMEDIR=/a" is kept, thanks to
    // the "=".
    for (const auto& [name, value] : environment) replaced = replaced || text.rfind(name + "=", 0) == 0;
    if (!replaced) variables.push_back(text);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  // This same test program runs again, limited to the one named test, even a disabled one.
  std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=" + test};
  const std::vector<char*> argv = Pointers(arguments);
  const std::vector<char*> envp = Pointers(variables);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0) m_process = pid;
}

OtherProcess::~OtherProcess() {
  if (!Started()) return;
  ::kill(static_cast<pid_t>(m_process), SIGKILL);
  // Reaping leaves no zombie behind; an interrupted wait is retried.
  while (::waitpid(static_cast<pid_t>(m_process), nullptr, 0) < 0 && errno == EINTR) {}
}

int OtherProcess::Wait(int seconds) {
  if (!Started()) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(static_cast<pid_t>(m_process), &status, WNOHANG);
    if (ended == static_cast<pid_t>(m_process)) {
      m_process = kNone;
      // A child ended by a signal reports 128 plus its number, so SIGKILL gives 137; m_process is
      // cleared so the destructor neither kills nor reaps it again.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // On a real error or the deadline the child keeps running until the destructor kills it.
    if ((ended < 0 && errno != EINTR) || std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

HeldAsAnotherSave::HeldAsAnotherSave(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // LOCK_EX blocks until the lock is had, and it lasts while the descriptor is open; O_CLOEXEC
  // keeps spawned children from inheriting it.
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return;
  }
  m_file = fd;
}

void HeldAsAnotherSave::LetGo() {
  if (m_file != kNone) ::close(static_cast<int>(m_file));
  m_file = kNone;
}

}  // namespace testing_support
