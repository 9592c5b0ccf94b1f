// A process whose last-chance handler owns memory, and which ends by returning from main: the
// handler must run at exit, once, on a live object. Prints "kept: <text>" from the handler.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/LastChance.h"

int main() {
  auto entries = std::make_shared<std::string>("the entries typed");
  platform::SetLastChanceHandler([entries] { std::printf("kept: %s\n", entries->c_str()); });
  entries.reset();  // the handler is now the memory's only owner
  return 0;
}
