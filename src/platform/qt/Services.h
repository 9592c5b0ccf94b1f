#pragma once

// Internal to the Qt backend: the program's icons as Qt draws them.

#include <QIcon>
#include <QString>
#include <string_view>

#include "platform/DialogTemplate.h"

namespace platform {

QIcon IconFromResource(const IconResource* icon);

// The program's bytes as the controls show them (core/DisplayText.h).
QString DisplayString(std::string_view bytes);

}  // namespace platform
