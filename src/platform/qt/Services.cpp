#include "platform/qt/Services.h"

#include "platform/core/DisplayText.h"

namespace platform {

QIcon IconFromResource(const IconResource* icon) {
  QIcon result;
  if (!icon) return result;
  // The scalable picture goes first: it picks the icon engine that draws every other size
  // sharply, while the pictures drawn for the small sizes are still shown at their own size.
  if (icon->scalable) result.addFile(QString::fromUtf8(icon->scalable));
  for (int i = 0; i < icon->imageCount; ++i) result.addFile(QString::fromUtf8(icon->images[i]));
  return result;
}

QString DisplayString(std::string_view bytes) {
  const std::u16string text = DisplayTextFromBytes(bytes);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace platform
