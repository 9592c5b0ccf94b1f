// The clock and the paint wait of log_figures on the Qt backend: the event loop runs until
// the viewport of the dialog's list has had a paint event.

#include "../PaintWait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <chrono>
#include <ctime>

#include "../BenchSupport.h"

namespace {

// Counts the paints of the list's rows, so that "shown" means the rows were drawn.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractItemView*>(watched->parent()) != nullptr &&
        static_cast<QAbstractItemView*>(watched->parent())->viewport() == watched)
      ++paints;
    return false;
  }
};

PaintCounter* g_paints = nullptr;

}  // namespace

namespace bench {

double RealtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void WatchPaints() {
  g_paints = new PaintCounter;
  qApp->installEventFilter(g_paints);
}

int PaintsSoFar() { return g_paints->paints; }

// Runs the events that are waiting, the repaint among them, and waits for a paint of the list
// when one is still to come.
void WaitForRepaint(CDialog& /*dialog*/, int paintsBefore) {
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (g_paints->paints == paintsBefore) {
    if (Clock::now() > limit) Fail("the list was never painted");
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
}

// Paints are counted from the application's start: the list has painted once any has been seen.
void WaitUntilShown(CDialog& dialog) { WaitForRepaint(dialog, 0); }

}  // namespace bench
