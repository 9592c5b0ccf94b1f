// A dialog's window over Qt (core/DialogBackend.h): a DialogWindow shown, run in a loop of its
// own, painted and destroyed.

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "platform/core/DialogBackend.h"
#include "platform/core/DialogCore.h"
#include "platform/core/Seams.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Services.h"

namespace platform {
namespace {

void ShowStarted(DialogWindow& window, const DialogStart& start) {
  window.show();
  if (start.focusFirst) window.FocusFirstControl();
}

}  // namespace

DialogWindow* NewDialogWindow(CDialog& dialog, DialogWindow* owner) { return new DialogWindow(&dialog, owner); }

void DeleteDialogWindow(DialogWindow* window) {
  if (!window) return;
  window->Orphan();
  delete window;
}

bool CreateDialogWindow(DialogWindow& window) {
  const DialogStart start = StartDialogWindow(*window.Owner());
  if (!start.ended) ShowStarted(window, start);
  return true;
}

bool RunModalDialogWindow(DialogWindow& window) {
  const DialogStart start = StartDialogWindow(*window.Owner());
  if (start.ended) return true;
  window.setWindowModality(Qt::ApplicationModal);
  ShowStarted(window, start);
  QEventLoop loop;
  window.SetModalLoop(&loop);
  if (window.TakeModalHookDue()) {
    QTimer::singleShot(0, &window, [&window] {
      if (CDialog* dialog = window.Owner()) RunModalHook(*dialog);
    });
  }
  loop.exec(QEventLoop::DialogExec);
  window.SetModalLoop(nullptr);
  return true;
}

void QuitModalLoop(DialogWindow& window, int) { window.QuitModalLoop(); }

void DestroyDialogWindow(DialogWindow& window) {
  CDialog* dialog = window.Owner();
  if (!dialog || window.IsDestroying()) return;
  window.SetDestroying();
  // Hidden first, as the native modal loop hides a dialog before destroying it: whatever
  // OnDestroy shows (a failed save's box) stands alone, not over a window being emptied.
  window.hide();
  DialogWindowDestroying(*dialog);  // the controls still exist here
  window.Orphan();
}

bool HasSystemWindow(const DialogWindow& window) { return window.Owner() != nullptr; }

// Posted when the loop is about to run, so that nothing before it (showing the window) can
// handle it early.
void ScheduleModalHook(DialogWindow& window) { window.SetModalHookDue(); }

void DismissWindowsAbove(DialogWindow& window) {
  // Innermost first, as Escape would: each box's or dialog's loop returns once control is back
  // in the loop below it.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (modal == &window) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    modal->hide();
  }
}

void ApplyIcon(DialogWindow& window, HICON icon, bool) { window.setWindowIcon(IconFromResource(icon)); }

bool IsIconic(const DialogWindow& window) { return window.isMinimized(); }

CRect ClientRect(const DialogWindow& window) { return CRect{0, 0, window.width(), window.height()}; }

bool DefaultSysCommand(DialogWindow& window, UINT id, LPARAM) {
  if ((id & 0xFFF0) != SC_MOVE) return false;
  if (window.windowHandle()) window.windowHandle()->startSystemMove();
  return true;
}

void BeginPaint(DialogWindow&) {}
void EndPaint(DialogWindow&) {}

void DefaultPaint(DialogWindow&) {
  // The dialog's normal look is drawn by its controls; the background needs nothing more.
}

void EraseIconBackground(DialogWindow& window) {
  if (!window.IsPainting()) return;
  QPainter painter(&window);
  painter.fillRect(window.rect(), window.palette().window());
}

void DrawIcon(DialogWindow& window, int x, int y, HICON icon) {
  if (!window.IsPainting()) return;
  QPainter painter(&window);
  painter.drawPixmap(x, y, IconFromResource(icon).pixmap(GetSystemMetrics(SM_CXICON)));
}

}  // namespace platform
