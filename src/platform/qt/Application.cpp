// The toolkit's application and the desktop's services (core/AppBackend.h), over Qt.

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <string>

#include "platform/core/AppBackend.h"
#include "platform/posix/DesktopOpener.h"
#include "platform/qt/CloseRequests.h"

// The pictures are compiled into the platform library; a static library registers them by hand
// (outside any namespace, where the resource's registration function lives).
static void InitResources() { Q_INIT_RESOURCE(icons); }

namespace platform {
namespace {

// Made at start-up and deleted after ExitInstance; when the toolkit ends the process by
// itself, it is never deleted, as a display that is gone can't be spoken to any more.
QApplication* g_application = nullptr;

}  // namespace

std::string StartToolkit(const char* programName) {
  // The toolkit sees the program name only: no command-line argument changes anything.
  static int qtArgc = 1;
  static char* qtArgv[] = {const_cast<char*>(programName), nullptr};
  g_application = new QApplication(qtArgc, qtArgv);
  InitResources();
  QApplication::setDesktopFileName(QStringLiteral("org.girthminder.Girthminder"));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallCloseRequests();
  const QString file = QCoreApplication::applicationFilePath();
  return file.isEmpty() ? std::string(programName) : file.toStdString();
}

void NameToolkitApplication(const std::string& title) {
  QApplication::setApplicationName(QString::fromStdString(title));
}

void RunEventLoop() { QApplication::exec(); }

// A POSIX process keeps the folder it was started in (or none at all): nothing to check, and
// the Linux program's start-up stays as it was.
bool LookAtStartFolder(StartFolder&) { return false; }

void StopToolkit() {
  delete g_application;
  g_application = nullptr;
}

void StartToolkitForTests(const char* programName) {
  static int qtArgc = 1;
  static char name[256] = {};
  static char* qtArgv[] = {name, nullptr};
  std::snprintf(name, sizeof name, "%s", programName);
  static QApplication* application = new QApplication(qtArgc, qtArgv);
  (void)application;
  InitResources();
  QApplication::setQuitOnLastWindowClosed(false);
}

void OpenWithShell(const std::string& target, const std::function<void()>& onNoProgram) {
  const QString text = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
  const bool isAddress = text.contains(QLatin1String("://"));
  const QString file = isAddress ? QString() : QFileInfo(QDir::current(), text).absoluteFilePath();
  const std::string opener = FindDesktopOpener();
  if (opener.empty()) {
    // No desktop opener: Qt's own search for a browser, which tells only whether it found one.
    const bool opened = QDesktopServices::openUrl(isAddress ? QUrl(text) : QUrl::fromLocalFile(file));
    if (!opened && onNoProgram) onNoProgram();
    return;
  }
  RunDesktopOpener(opener, (isAddress ? text : file).toStdString(), onNoProgram);
}

bool OpenWithShellNow(const std::string& target) {
  const QString text = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
  const bool isAddress = text.contains(QLatin1String("://"));
  const std::string opener = FindDesktopOpener();
  // Without an event loop there is no other way to ask the desktop.
  if (opener.empty()) return false;
  const QString argument = isAddress ? text : QFileInfo(QDir::current(), text).absoluteFilePath();
  return RunDesktopOpenerAndWait(opener, argument.toStdString(), 2000);
}

bool StartSockets() {
  // Nothing to start on this system: the program opens no socket.
  return true;
}

}  // namespace platform
