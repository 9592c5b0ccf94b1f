#include "platform/posix/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/core/DialogCore.h"
#include "platform/posix/PosixBackend.h"

namespace platform {
namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  // Only async-signal-safe work here: wake the event loop through the pipe.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool InstallEndSignals() {
  // A file size limit makes a write fail with EFBIG, which the save reports, instead of ending
  // the process in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  // A write to a pipe whose reader has gone (stderr through `| tee` after the terminal closed)
  // fails with EPIPE instead of ending the process before it has saved.
  std::signal(SIGPIPE, SIG_IGN);

  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  WatchReadable(g_signalPipe[0], [] {
    char buffer[64];
    while (read(g_signalPipe[0], buffer, sizeof buffer) > 0) {}
    EndMainDialogFromOutside();
  });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace platform
