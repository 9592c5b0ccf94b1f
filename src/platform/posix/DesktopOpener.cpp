#include "platform/posix/DesktopOpener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/PosixBackend.h"

namespace platform {
namespace {

constexpr const char* kOpenerName = "xdg-open";

// The folders of a search path, each cleaned, without a trailing slash; empty entries skipped.
std::vector<std::string> SearchFolders(std::string_view path) {
  std::vector<std::string> folders;
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    const std::string_view entry = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
    if (entry.empty()) continue;
    std::string folder = std::filesystem::path(entry).lexically_normal().string();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folders.push_back(std::move(folder));
  }
  return folders;
}

// PATH, or the system's default search path when PATH is not set at all, as the C library's
// own search for a program does.
std::string SearchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  const std::size_t size = confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return {};
  std::string path(size, '\0');
  confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Waits for the child in a thread of its own and tells the event loop, through a pipe, whether
// it failed: the loop is never held up, and the child is reaped whenever it ends. Its input
// (`inputWrite`) is closed then.
void WatchChild(pid_t child, int doneRead, int doneWrite, int inputWrite, std::function<void()> onNoProgram) {
  std::thread([child, doneWrite] {
    int status = 0;
    pid_t waited = 0;
    do {
      waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    const char failed = waited != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ? 1 : 0;
    [[maybe_unused]] const ssize_t written = write(doneWrite, &failed, 1);
    close(doneWrite);
  }).detach();
  WatchReadable(doneRead, [doneRead, inputWrite, onNoProgram = std::move(onNoProgram)] {
    char failed = 1;
    ssize_t got = 0;
    do {
      got = read(doneRead, &failed, 1);
    } while (got < 0 && errno == EINTR);
    StopWatching(doneRead);
    close(doneRead);
    close(inputWrite);
    if (got == 1 && failed && onNoProgram) onNoProgram();
  });
}

}  // namespace

std::string FindDesktopOpener() {
  for (const std::string& folder : SearchFolders(SearchPath())) {
    std::string candidate = std::filesystem::path(folder + '/' + kOpenerName).lexically_normal().string();
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

namespace {

// Starts `opener argument` as a child whose input is a pipe that nothing is written to; its
// pid, with the pipe's end (`inputWrite`) and the end the child's exit is told through
// (`done`, both ends) left open. -1 when no child runs the opener (nothing is left open then).
pid_t StartOpener(const std::string& opener, const std::string& argument, int& inputWrite, int (&doneOut)[2]) {
  // `started` tells the exec's failure (its errno); it closes unread when the exec succeeds.
  int started[2] = {-1, -1};
  int done[2] = {-1, -1};
  int input[2] = {-1, -1};
  const auto closeAll = [&] {
    for (int* pair : {started, done, input})
      for (int i = 0; i < 2; ++i)
        if (pair[i] >= 0) close(std::exchange(pair[i], -1));
  };
  if (pipe2(started, O_CLOEXEC) != 0 || pipe2(done, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) {
    closeAll();
    return -1;
  }
  std::string program = opener;
  std::string text = argument;
  char* argv[] = {program.data(), text.data(), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe between fork and exec. SIGPIPE, which this program ignores, takes
    // its default action again in the opener and in what it starts; SIGXFSZ stays ignored.
    dup2(input[0], STDIN_FILENO);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &action, nullptr);
    execv(program.c_str(), argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(started[1], &error, sizeof error);
    _exit(127);
  }
  close(std::exchange(started[1], -1));
  close(std::exchange(input[0], -1));
  int error = 0;
  ssize_t got = 0;
  if (child > 0) {
    do {
      got = read(started[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
  }
  close(std::exchange(started[0], -1));
  if (child < 0 || got != 0) {
    // No child, or it could not run the opener: it is reaped here, and no program took the file.
    if (child > 0) {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
    }
    closeAll();
    return -1;
  }
  inputWrite = input[1];
  doneOut[0] = done[0];
  doneOut[1] = done[1];
  return child;
}

}  // namespace

void RunDesktopOpener(const std::string& opener, const std::string& argument, std::function<void()> onNoProgram) {
  int inputWrite = -1;
  int done[2] = {-1, -1};
  const pid_t child = StartOpener(opener, argument, inputWrite, done);
  if (child < 0) {
    if (onNoProgram) onNoProgram();
    return;
  }
  WatchChild(child, done[0], done[1], inputWrite, std::move(onNoProgram));
}

bool RunDesktopOpenerAndWait(const std::string& opener, const std::string& argument, int waitMilliseconds) {
  int inputWrite = -1;
  int done[2] = {-1, -1};
  const pid_t child = StartOpener(opener, argument, inputWrite, done);
  if (child < 0) return false;
  close(done[0]);
  close(done[1]);
  for (int waited = 0;; waited += 20) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      close(inputWrite);
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if ((ended < 0 && errno != EINTR) || waited >= waitMilliseconds) {
      // Still running (with some desktops as long as the browser): it has the file. Its input
      // closes when this process ends.
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace platform
