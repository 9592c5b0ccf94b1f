#include "platform/posix/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/posix/PosixBackend.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere else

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
// it failed: the loop is never held up, and the child is reaped whenever it ends.
void WatchChild(pid_t child, int doneRead, int doneWrite, std::function<void()> onNoProgram) {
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
  WatchReadable(doneRead, [doneRead, onNoProgram = std::move(onNoProgram)] {
    char failed = 1;
    ssize_t got = 0;
    do {
      got = read(doneRead, &failed, 1);
    } while (got < 0 && errno == EINTR);
    StopWatching(doneRead);
    close(doneRead);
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

void RunDesktopOpener(const std::string& opener, const std::string& argument, std::function<void()> onNoProgram) {
  int done[2] = {-1, -1};
  if (pipe2(done, O_CLOEXEC) != 0) {
    if (onNoProgram) onNoProgram();
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The signals this program ignores (SIGPIPE, SIGXFSZ) take their default action again in the
  // opener and in what it starts.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::string program = opener;
  std::string text = argument;
  char* argv[] = {program.data(), text.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    close(done[0]);
    close(done[1]);
    if (onNoProgram) onNoProgram();
    return;
  }
  WatchChild(child, done[0], done[1], std::move(onNoProgram));
}

}  // namespace platform
