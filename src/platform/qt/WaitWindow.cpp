// The small window of a save that waits for its turn (core/WaitBackend.h), over Qt: a dialog
// with one line of text and a close box, modal to the whole program.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/core/WaitBackend.h"
#include "platform/qt/Services.h"
#include "platform/qt/WindowFrame.h"

namespace platform {
namespace {

QPointer<QDialog> g_window;
bool g_closed = false;

}  // namespace

void ShowWaitWindow(const std::string& caption, const std::string& text) {
  HideWaitWindow();
  auto* window = new QDialog(nullptr, FrameFlags(true, true));
  window->setWindowTitle(DisplayString(caption));
  auto* layout = new QVBoxLayout(window);
  auto* label = new QLabel(DisplayString(text), window);
  label->setWordWrap(true);
  layout->addWidget(label);
  window->setMinimumWidth(WidthForCaption(window, window->windowTitle()));
  window->setWindowModality(Qt::ApplicationModal);
  // The close box and Escape reject the dialog; a close request dismisses it the same way.
  QObject::connect(window, &QDialog::finished, window, [] { g_closed = true; });
  g_closed = false;
  g_window = window;
  window->show();
}

bool PumpWaitWindow() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return g_window && !g_closed;
}

void HideWaitWindow() {
  delete g_window.data();
  g_window = nullptr;
}

}  // namespace platform
