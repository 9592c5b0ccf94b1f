// The fault seam of the file layer, asked by the shared steps on every system.

#include <functional>
#include <utility>

#include "platform/files/FileFaults.h"
#include "platform/files/SaveSteps.h"

namespace platform {

namespace {

std::function<int(FileOp)>& FaultHook() {
  static std::function<int(FileOp)> hook;
  return hook;
}

}  // namespace

void SetFileFaultHook(std::function<int(FileOp)> hook) { FaultHook() = std::move(hook); }

namespace files {

int InjectedFault(FileOp op) {
  auto& hook = FaultHook();
  if (!hook) return 0;
  const int fault = hook(op);
  return fault > 0 || op == FileOp::Write ? fault : 0;
}

}  // namespace files

}  // namespace platform
