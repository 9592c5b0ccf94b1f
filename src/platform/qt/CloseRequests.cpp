#include "platform/qt/CloseRequests.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <utility>

#include "platform/core/DialogCore.h"
#include "platform/core/LastChanceCore.h"
#include "platform/posix/EndSignals.h"
#include "platform/posix/PosixBackend.h"

namespace platform {
namespace {

QtMessageHandler g_previousMessageHandler = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // A fatal message aborts the process right after this handler.
  if (type == QtFatalMsg) RunLastChance();
  if (g_previousMessageHandler) g_previousMessageHandler(type, context, message);
}

std::map<int, QSocketNotifier*>& Watches() {
  static std::map<int, QSocketNotifier*> watches;
  return watches;
}

}  // namespace

void WatchReadable(int fd, std::function<void()> onReadable) {
  StopWatching(fd);
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, std::move(onReadable));
  Watches()[fd] = notifier;
}

void StopWatching(int fd) {
  const auto it = Watches().find(fd);
  if (it == Watches().end()) return;
  it->second->setEnabled(false);
  it->second->deleteLater();  // it may be calling us
  Watches().erase(it);
}

void InstallCloseRequests() {
  // The toolkit ends the process itself when the display goes away: by exit(), which runs the
  // last-chance handler, or by a fatal message, which runs it here.
  g_previousMessageHandler = qInstallMessageHandler(OnMessage);
  if (!InstallEndSignals()) return;
  QObject::connect(
      qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { EndMainDialogFromOutside(); },
      Qt::DirectConnection);
}

}  // namespace platform
