// The wait of a save for its turn, the same on every system: quiet for a second (another
// window's save takes less), then the backend's small window, pumped at each step.

#include "platform/SaveWait.h"

#include <atomic>

#include "platform/core/LastChanceCore.h"
#include "platform/core/WaitBackend.h"

namespace platform {
namespace {

constexpr int kQuietMilliseconds = 1000;

std::atomic<int> g_endRequests{0};

int g_requestsAtStart = 0;
bool g_windowShown = false;

}  // namespace

void NoteEndRequested() { ++g_endRequests; }

bool KeepWaitingForOtherSave(const std::string& fileName, int waitedMilliseconds) {
  if (waitedMilliseconds == 0) g_requestsAtStart = g_endRequests;
  if (LastChanceHasRun() || g_endRequests != g_requestsAtStart) return false;
  if (waitedMilliseconds < kQuietMilliseconds) return true;
  if (!g_windowShown) {
    ShowWaitWindow("Waiting to save", "Waiting for another Girthminder window to finish saving " + fileName + "...");
    g_windowShown = true;
  }
  return PumpWaitWindow() && !LastChanceHasRun() && g_endRequests == g_requestsAtStart;
}

void EndWaitForOtherSave() {
  if (!g_windowShown) return;
  g_windowShown = false;
  // While the process ends by itself the toolkit may be gone: the window goes with it.
  if (!LastChanceHasRun()) HideWaitWindow();
}

}  // namespace platform
