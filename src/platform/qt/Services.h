#pragma once

// Internal to the Qt backend: the program's icons as Qt draws them.

#include <QIcon>

#include "platform/DialogTemplate.h"

namespace platform {

QIcon IconFromResource(const IconResource* icon);

}  // namespace platform
