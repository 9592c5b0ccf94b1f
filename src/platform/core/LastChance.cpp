// The last chance to keep the user's data (LastChance.h), the same on every system: the
// handler runs once, from whichever way of ending comes first. The process's exit runs it
// from atexit; a backend may run it earlier (RunLastChance) when the toolkit is about to end
// the process by itself.

#include "platform/LastChance.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/core/LastChanceCore.h"

namespace platform {
namespace {

std::function<void()>& Handler() {
  // Never destroyed: the exit handler asks for it after static objects are gone, whatever
  // order they were made in.
  static auto* handler = new std::function<void()>;
  return *handler;
}

std::atomic<bool> g_ran{false};

}  // namespace

bool LastChanceHasRun() { return g_ran; }

void RunLastChance() {
  g_ran = true;
  const std::function<void()> handler = std::exchange(Handler(), {});
  if (handler) handler();
}

void SetLastChanceHandler(std::function<void()> handler) {
  if (handler) g_ran = false;  // a new chance to come
  Handler() = std::move(handler);
  static const bool registered = std::atexit([] { RunLastChance(); }) == 0;
  (void)registered;
}

}  // namespace platform
