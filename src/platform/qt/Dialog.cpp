#include "platform/Dialog.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "platform/core/DialogCore.h"
#include "platform/core/Seams.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Services.h"

using platform::DialogWindow;

// Made and destroyed here, where the window's type is complete.
CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* parent)
    : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() {
  if (m_window) {
    m_window->Orphan();
    m_window.reset();
  }
}

bool CDialog::Create() {
  if (m_window) return false;
  CDialog* owner = platform::OwnerOf(*this);
  QWidget* parentWidget = owner ? owner->Window() : nullptr;
  m_window = std::make_unique<DialogWindow>(this, parentWidget);
  m_ended = false;
  m_result = -1;
  for (int i = 0; i < 2; ++i)
    if (m_icons[i]) m_window->setWindowIcon(platform::IconFromResource(m_icons[i]));
  const bool focusFirst = OnInitDialog();
  if (m_ended) return true;
  if (m_modal) m_window->setWindowModality(Qt::ApplicationModal);
  m_window->show();
  if (focusFirst) m_window->FocusFirstControl();
  return true;
}

int CDialog::DoModal() {
  m_modal = true;
  if (!Create()) {
    m_modal = false;
    return -1;
  }
  if (!m_ended) {
    QEventLoop loop;
    m_window->SetModalLoop(&loop);
    if (platform::HasModalHook()) QTimer::singleShot(0, m_window.get(), [this] { platform::RunModalHook(*this); });
    loop.exec(QEventLoop::DialogExec);
    if (m_window) m_window->SetModalLoop(nullptr);
  }
  DestroyWindow();
  m_modal = false;
  return m_result;
}

void CDialog::EndDialog(int result) {
  if (!m_window) return;
  m_result = result;
  m_ended = true;
  if (!m_window->QuitModalLoop() && !m_modal) DestroyWindow();
}

bool CDialog::IsWindow() const { return m_window != nullptr; }

void CDialog::DestroyWindow() {
  if (!m_window) return;
  // Hidden first, as the native modal loop hides a dialog before destroying it: whatever
  // OnDestroy shows (a failed save's box) stands alone, not over a window being emptied.
  m_window->hide();
  OnDestroy();  // the controls still exist here
  m_window->Orphan();
  if (m_modal) {
    m_window.reset();
  } else {
    // A modeless dialog may be ended from inside one of its own event handlers.
    m_window.release()->deleteLater();
  }
}

void CDialog::SetIcon(HICON icon, bool bigIcon) {
  m_icons[bigIcon ? 1 : 0] = icon;
  if (m_window) m_window->setWindowIcon(platform::IconFromResource(icon));
}

bool CDialog::IsIconic() const { return m_window && m_window->isMinimized(); }

void CDialog::DefaultSysCommand(UINT id, LPARAM) {
  switch (id & 0xFFF0) {
    case SC_CLOSE:
      OnCancel();
      break;
    case SC_MOVE:
      if (m_window && m_window->windowHandle()) m_window->windowHandle()->startSystemMove();
      break;
    default:
      break;
  }
}

void CDialog::GetClientRect(CRect* rect) const {
  *rect = CRect{};
  if (m_window) {
    rect->right = m_window->width();
    rect->bottom = m_window->height();
  }
}

void CDialog::DefaultPaint() {
  // The dialog's normal look is drawn by its controls; the background needs nothing more.
}

int GetSystemMetrics(int index) { return index == SM_CXICON || index == SM_CYICON ? 32 : 0; }

CPaintDC::CPaintDC(CDialog* dialog) : m_dialog(dialog) {}
CPaintDC::~CPaintDC() = default;

void CPaintDC::EraseBackground() {
  DialogWindow* window = m_dialog->Window();
  if (!window || !window->IsPainting()) return;
  QPainter painter(window);
  painter.fillRect(window->rect(), window->palette().window());
}

void CPaintDC::DrawIcon(int x, int y, HICON icon) {
  platform::RecordDrawnIcon(x, y, icon);
  DialogWindow* window = m_dialog->Window();
  if (!window || !window->IsPainting()) return;
  QPainter painter(window);
  painter.drawPixmap(x, y, platform::IconFromResource(icon).pixmap(GetSystemMetrics(SM_CXICON)));
}
