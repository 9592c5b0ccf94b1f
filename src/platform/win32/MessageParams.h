#pragma once

// The pointers that the system's messages carry in their integer parameters.

#include "platform/WindowsHeaders.h"

namespace platform {

template <class Pointer>
Pointer PointerFromParam(LONG_PTR value) {
  // The system hands pointers over as integers; this is the one place they turn back.
  return reinterpret_cast<Pointer>(value);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace platform
