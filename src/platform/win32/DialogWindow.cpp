/*
 * DialogWindow is the state behind one dialog procedure. Proc stores the object in DWLP_USER at
 * WM_INITDIALOG, sends every later message to OnMessage, and at WM_NCDESTROY clears that link and
 * lets go of the controls. OnInitDialog walks the template's controls once: it gives each edit a
 * byte cache, each list view a ListControl and each month calendar its date range and keys, then
 * mirrors the system menu and starts the core. Edits exchange bytes through their caches, and
 * m_settingText keeps the EN_CHANGE from the program's own SetWindowTextW from being treated as
 * typing. BeginPaint and EndPaint only work between the m_painting flags that WM_PAINT sets around
 * the owner's OnPaint.
 */
#include "platform/win32/DialogWindow.h"

#include "platform/ListCtrl.h"
#include "platform/WinApp.h"
#include "platform/core/CalendarRange.h"
#include "platform/core/DialogCore.h"
#include "platform/core/DialogRules.h"
#include "platform/core/Seams.h"
#include "platform/files/win32/WideText.h"
#include "platform/win32/CalendarKeys.h"
#include "platform/win32/ListView.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageParams.h"
#include "platform/win32/Services.h"

namespace platform {
namespace {

// The buffer holds the length plus one for the terminator, then shrinks to the count
// GetWindowTextW reports, so an empty text or a failed call gives an empty string.
std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The high bit of GetKeyState is set while the key is down.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

DialogWindow::DialogWindow(CDialog* owner, HWND ownerWindow) : m_owner(owner), m_ownerWindow(ownerWindow) {}

// DWLP_USER is cleared before DestroyWindow, so Proc finds no object during the destroy messages
// and neither OnMessage nor the owner's WM_DESTROY hook runs. Detach is then called here because
// the WM_NCDESTROY path no longer reaches this object.
DialogWindow::~DialogWindow() {
  if (m_hwnd) {
    // The dialog object lets go of a window that still exists: it goes without telling us.
    SetWindowLongPtrW(m_hwnd, DWLP_USER, 0);
    m_owner = nullptr;
    DestroyWindow(m_hwnd);
  }
  Detach();
}

// Messages that arrive before WM_INITDIALOG find no object in DWLP_USER and return FALSE, which
// leaves them to the dialog manager's default handling.
INT_PTR CALLBACK DialogWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = PointerFromParam<DialogWindow*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->m_hwnd = hwnd;
  }
  auto* self = PointerFromParam<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  const INT_PTR handled = self->OnMessage(message, wParam, lParam);
  // WM_NCDESTROY is the last message the window gets. OnMessage has already seen it, so the link
  // is cut here and the control maps are emptied while the object lives on.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->m_hwnd = nullptr;
    self->Detach();
  }
  return handled;
}

// This follows the dialog procedure rule: TRUE means handled and FALSE means default handling. Any
// result value other than that goes through DWLP_MSGRESULT.
INT_PTR DialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), PointerFromParam<HWND>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (!OnNotify(PointerFromParam<NMHDR*>(lParam), &result)) return FALSE;
      // A dialog procedure's return value only says whether the message was handled, so the
      // notification's own result goes in DWLP_MSGRESULT.
      SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      if (!m_owner) return FALSE;
      m_owner->OnSysCommand(static_cast<UINT>(wParam), lParam);
      return TRUE;
    case WM_PAINT:
      if (!m_owner) return FALSE;
      // OnPaint may call UseDefaultPaint to pass the message on by returning FALSE. If it opened a
      // DC through BeginPaint, that DC is closed here after OnPaint returns.
      m_defaultPaint = false;
      m_painting = true;
      m_owner->OnPaint();
      m_painting = false;
      if (m_paintDC) EndPaint();
      return m_defaultPaint ? FALSE : TRUE;
    case WM_QUERYDRAGICON:
      // The cursor shown while the minimised window is dragged: the dialog's icon.
      return m_owner ? reinterpret_cast<INT_PTR>(m_owner->GetIcon(true)) : FALSE;
    case WM_HELP: {
      // F1 is the framework's help command, unless Shift, Ctrl or Alt is held with it.
      KeyModifiers held;
      held.shift = KeyHeld(VK_SHIFT);
      held.control = KeyHeld(VK_CONTROL);
      held.alt = KeyHeld(VK_MENU);
      if (!m_owner || ActionOfKey(DialogKey::F1, held) != DialogKeyAction::Help) return FALSE;
      m_owner->SendCommand(ID_HELP);
      return TRUE;
    }
    case WM_QUERYENDSESSION:
      // The session is always allowed to end.
      SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ENDSESSION:
      // The process may end as soon as this returns: the log is saved now.
      if (wParam) EndSessionNow();
      SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY:
      m_destroying = true;
      if (m_owner) DialogWindowDestroying(*m_owner);  // the controls still exist here
      // Returning FALSE still lets the dialog manager do its own WM_DESTROY handling.
      return FALSE;
    case kFlushListsMessage:
      // This is posted by ListControl::PostFlush. Each list applies the row shifts it has not yet
      // shown.
      for (auto& [id, list] : m_lists) list->Flush();
      return TRUE;
    case kRunModalHookMessage:
      if (m_owner) RunModalHook(*m_owner);
      return TRUE;
    default:
      return FALSE;
  }
}

// The -1 check skips controls without an id. Control already returns null for -1, so the continue
// covers both cases.
BOOL DialogWindow::OnInitDialog() {
  const DialogTemplate& dialog = m_owner->Template();
  for (const ControlTemplate& control : dialog.controls) {
    const HWND hwnd = Control(control.id);
    if (!hwnd || control.id == -1) continue;
    switch (control.kind) {
      case ControlKind::Edit:
        // Values of any length pass through the form whole.
        SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
        // An existing cache for the same id is replaced by an empty one.
        m_edits[control.id] = EditBytesCache<std::wstring>{};
        break;
      case ControlKind::ListView:
        m_lists[control.id] = std::make_unique<ListControl>(hwnd);
        break;
      case ControlKind::MonthCalendar: {
        SYSTEMTIME range[2] = {};
        range[0].wYear = static_cast<WORD>(kFirstCalendarDay.year);
        range[0].wMonth = static_cast<WORD>(kFirstCalendarDay.month);
        range[0].wDay = static_cast<WORD>(kFirstCalendarDay.day);
        range[1].wYear = static_cast<WORD>(kLastCalendarDay.year);
        range[1].wMonth = static_cast<WORD>(kLastCalendarDay.month);
        range[1].wDay = static_cast<WORD>(kLastCalendarDay.day);
        // GDTR_MIN | GDTR_MAX sets both ends of the calendar's range at once, from the core's
        // first and last calendar day.
        SendMessageW(hwnd, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
        AddCalendarKeys(hwnd);
        m_calendars.push_back(control.id);
        break;
      }
      default:
        break;
    }
  }
  m_hasSystemMenu = dialog.systemMenu;
  MirrorSystemMenu();
  const DialogStart start = StartDialogWindow(*m_owner);
  m_endedAtStart = start.ended;
  // TRUE lets the dialog manager put the focus on the first tab-stop control; FALSE leaves the
  // focus where the core put it.
  return start.focusFirst ? TRUE : FALSE;
}

// EN_CHANGE caused by the program's own SetWindowTextW (m_settingText) is ignored, so bytes just
// set are not rewritten. User changes have their line breaks stripped. Menu commands arrive with
// code 0, the same value as BN_CLICKED, so they reach SendCommand too. Any other notification code
// is dropped.
void DialogWindow::OnCommand(int id, int code, HWND control) {
  if (!m_owner) return;
  if (code == EN_CHANGE && control) {
    if (!m_settingText) RemoveLineBreaks(control);
    return;
  }
  // Buttons, the dialog manager's IDOK and IDCANCEL, and menu commands.
  if (code == BN_CLICKED) m_owner->SendCommand(id);
}

// The control's list gets the first chance at the notification. Anything it does not handle
// reaches the owner only when it is an NM_CLICK.
bool DialogWindow::OnNotify(NMHDR* header, LRESULT* result) {
  const int id = static_cast<int>(header->idFrom);
  if (ListView* list = List(id)) {
    if (list->Control().OnNotify(header, result)) return true;
  }
  if (!m_owner || header->code != NM_CLICK) return false;
  return m_owner->OnNotify(*header, result);
}

// Setting the cleaned text raises EN_CHANGE again, and m_settingText stops that from recursing
// into this method. The caret goes to the old end of the selection, clamped to the new length: for
// example, an end of 7 in a cleaned text of 5 characters puts the caret at 5.
void DialogWindow::RemoveLineBreaks(HWND edit) {
  const std::wstring text = WindowText(edit);
  if (!HasLineBreak(std::wstring_view(text))) return;
  const std::wstring cleaned = WithoutLineBreaks(std::wstring_view(text));
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  m_settingText = true;
  SetWindowTextW(edit, cleaned.c_str());
  m_settingText = false;
  const auto caret = static_cast<WPARAM>(std::min<std::size_t>(end, cleaned.size()));
  SendMessageW(edit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

HWND DialogWindow::Control(int id) const { return m_hwnd && id != -1 ? GetDlgItem(m_hwnd, id) : nullptr; }

// Null is returned once the window is gone, even if the map still holds the list.
ListView* DialogWindow::List(int id) const {
  const auto it = m_lists.find(id);
  return it == m_lists.end() || !m_hwnd ? nullptr : &it->second->List();
}

// An id found among the calendars still counts only while the window exists.
bool DialogWindow::IsCalendar(int id) const {
  for (int calendar : m_calendars)
    if (calendar == id) return m_hwnd != nullptr;
  return false;
}

bool DialogWindow::HasEdit(int id) const { return m_hwnd && m_edits.count(id) != 0; }

// The cache is given the bytes, the text shown for them and the window's current text. When
// Remember returns false, the window text is left as it is. Otherwise it is set with m_settingText
// on, so OnCommand does not strip it.
void DialogWindow::SetEditBytes(int id, const std::string& bytes) {
  const auto it = m_edits.find(id);
  const HWND edit = Control(id);
  if (it == m_edits.end() || !edit) return;
  std::wstring shown = DisplayWide(bytes);
  if (!it->second.Remember(bytes, shown, WindowText(edit))) return;
  m_settingText = true;
  SetWindowTextW(edit, shown.c_str());
  m_settingText = false;
}

// Nothing is returned when there is no cache or no control. Otherwise the cache gets the current
// text and a converter built on BytesFromWide.
std::string DialogWindow::EditBytes(int id) const {
  const auto it = m_edits.find(id);
  const HWND edit = Control(id);
  if (it == m_edits.end() || !edit) return {};
  return it->second.BytesOf(WindowText(edit), [](const std::wstring& current) { return BytesFromWide(current); });
}

// The old binding and items are dropped first, so without a system menu or a window the mirror
// stays empty and unbound.
void DialogWindow::MirrorSystemMenu() {
  UnbindMenu(&m_systemMenu);
  m_systemMenu.RemoveAll();
  if (!m_hasSystemMenu || !m_hwnd) return;
  if (HMENU menu = GetSystemMenu(m_hwnd, FALSE)) BindMenu(&m_systemMenu, menu);
}

void DialogWindow::RevertSystemMenu() {
  if (!m_hwnd) return;
  // GetSystemMenu with TRUE resets the window menu to the system's default. The mirror is then
  // rebuilt from it.
  GetSystemMenu(m_hwnd, TRUE);
  MirrorSystemMenu();
}

HDC DialogWindow::BeginPaint() {
  // A DC is opened only during WM_PAINT handling, and only once: repeated calls return the same
  // DC, and calls made outside return null.
  if (!m_painting || m_paintDC) return m_paintDC;
  m_paintDC = ::BeginPaint(m_hwnd, &m_paint);
  return m_paintDC;
}

void DialogWindow::EndPaint() {
  if (!m_paintDC) return;
  ::EndPaint(m_hwnd, &m_paint);
  m_paintDC = nullptr;
}

// This can run twice, once from WM_NCDESTROY and once from the destructor. Each step does nothing
// when it is already empty.
void DialogWindow::Detach() {
  UnbindMenu(&m_systemMenu);
  m_attached.DetachAll();
  m_lists.clear();
  m_edits.clear();
  m_calendars.clear();
}

}  // namespace platform
