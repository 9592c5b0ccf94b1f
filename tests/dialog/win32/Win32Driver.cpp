// The dialog tests' driver on the Win32 backend: messages as the mouse and the dialog manager
// give them, and the thread's message queue emptied after each.

#include "Win32Driver.h"

#include <cstring>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "platform/win32/MessageParams.h"

namespace testing_support {

void PrepareToolkit() {}

// Wine's windows and controls take several times as long as the system's own.
int TimeScale() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") ? 3 : 1;
}

HWND MainHandle(const CDialog& dialog) { return dialog.Window()->Handle(); }
HWND ControlHandle(const CDialog& dialog, int id) { return GetDlgItem(MainHandle(dialog), id); }

void PumpMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

namespace {

// A left click at a point of the list, as the mouse gives it.
void ClickList(HWND list, POINT point, WPARAM held) {
  const LPARAM where = MAKELPARAM(point.x, point.y);
  PostMessageW(list, WM_LBUTTONUP, held, where);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | held, where);
  PumpMessages();
}

// What is held, as a mouse message's flags and as a virtual key.
struct HeldKeys {
  WPARAM mouse;
  BYTE key;
};

HeldKeys KeysOf(Held held) {
  switch (held) {
    case Held::Control:
      return {MK_CONTROL, VK_CONTROL};
    case Held::Shift:
      return {MK_SHIFT, VK_SHIFT};
    case Held::Nothing:
      break;
  }
  return {0, 0};
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// A key with another held, through the system's input queue to the window with the focus;
// handled once the thread has taken the key's release from its queue.
void SendKey(WORD key, Held held) {
  std::vector<INPUT> inputs;
  const BYTE holding = KeysOf(held).key;
  if (holding) inputs.push_back(KeyInput(holding, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  if (holding) inputs.push_back(KeyInput(holding, true));
  // The low bit of a key's state turns over at each press the thread takes from its queue.
  const SHORT before = GetKeyState(key);
  ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
  const auto taken = [&] {
    return (GetKeyState(key) & 1) != (before & 1) && GetKeyState(key) >= 0 && (!holding || GetKeyState(holding) >= 0);
  };
  for (int i = 0; i < 200 && !taken(); ++i) {
    PumpMessages();
    if (!taken()) Sleep(10);
  }
  ASSERT_TRUE(taken()) << "the key never came through the input queue";
  PumpMessages();  // and what it posted
}

RECT RowRect(HWND list, int row) {
  RECT cell{};
  cell.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  return cell;
}

}  // namespace

// A failed save's rescue file goes to %LOCALAPPDATA%\girthminder.
void DialogTest::UseDataHome(const std::filesystem::path& folder) {
  SetEnvironmentVariableW(L"LOCALAPPDATA", folder.empty() ? nullptr : folder.c_str());
}

void DialogTest::Shown() { PumpMessages(); }

void DialogTest::PumpEvents() { PumpMessages(); }

std::string DialogTest::Text(int id) const {
  const HWND control = ControlHandle(*m_dialog, id);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return platform::BytesFromWide(text.c_str());
}

void DialogTest::Type(int id, const std::string& text) {
  SetFocus(ControlHandle(*m_dialog, id));
  SetWindowTextW(ControlHandle(*m_dialog, id), platform::WideFromBytes(text).c_str());
}

void DialogTest::Click(int id) {
  SendMessageW(ControlHandle(*m_dialog, id), BM_CLICK, 0, 0);
  PumpMessages();
}

void DialogTest::ClickRow(int row, Held held) {
  const HWND list = ControlHandle(*m_dialog, IDC_LOGLIST);
  const RECT cell = RowRect(list, row);
  ClickList(list, {cell.left + 4, (cell.top + cell.bottom) / 2}, KeysOf(held).mouse);
}

void DialogTest::ClickBelowRows() {
  const HWND list = ControlHandle(*m_dialog, IDC_LOGLIST);
  const int rows = m_dialog->m_listLog.GetItemCount();
  RECT header{};
  GetWindowRect(platform::PointerFromParam<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), &header);
  const int below = rows == 0 ? header.bottom - header.top + 5 : RowRect(list, rows - 1).bottom + 5;
  RECT client{};
  GetClientRect(list, &client);
  ASSERT_LT(below, client.bottom) << "no empty area below the rows";
  ClickList(list, {10, below}, 0);
}

// Return and Escape as the dialog manager takes them from the keyboard; F1 through the input
// queue, where the system makes it a help request.
void DialogTest::Press(int id, Key key, Held held) {
  const HWND main = MainHandle(*m_dialog);
  HWND target = GetFocus() ? GetFocus() : main;
  if (id != 0) {
    target = ControlHandle(*m_dialog, id);
    SetFocus(target);
  }
  if (key == Key::F1) {
    SetForegroundWindow(main);
    SendKey(VK_F1, held);
    return;
  }
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const BYTE holding = KeysOf(held).key;
  const BYTE wasHeld = keys[holding];
  if (holding) {
    keys[holding] |= 0x80;
    SetKeyboardState(keys);
  }
  MSG message{target, WM_KEYDOWN, static_cast<WPARAM>(key == Key::Return ? VK_RETURN : VK_ESCAPE), 0, 0, {}};
  IsDialogMessageW(main, &message);
  if (holding) {
    GetKeyboardState(keys);
    keys[holding] = wasHeld;
    SetKeyboardState(keys);
  }
  PumpMessages();
}

// The clipboard's text, pasted by the edit itself over its whole text.
void DialogTest::Paste(int id, const std::string& text) {
  const std::wstring wide = platform::WideFromBytes(text);
  const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(MainHandle(*m_dialog)));
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
  const HWND edit = ControlHandle(*m_dialog, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_PASTE, 0, 0);
  PumpMessages();
}

std::vector<MenuItem> DialogTest::WindowMenu() {
  std::vector<MenuItem> items;
  const HMENU menu = GetSystemMenu(MainHandle(*m_dialog), FALSE);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const auto position = static_cast<UINT>(i);
    if (GetMenuState(menu, position, MF_BYPOSITION) & MF_SEPARATOR) {
      items.push_back({"-", 0});
      continue;
    }
    wchar_t text[256] = {};
    GetMenuStringW(menu, position, text, 255, MF_BYPOSITION);
    items.push_back({platform::BytesFromWide(text), GetMenuItemID(menu, i)});
  }
  return items;
}

void DialogTest::SysCommand(UINT id) {
  SendMessageW(MainHandle(*m_dialog), WM_SYSCOMMAND, id, 0);
  PumpMessages();
}

bool DialogTest::ShowsIcon(bool big) const {
  return SendMessageW(MainHandle(*m_dialog), WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0) != 0;
}

HICON DialogTest::DragIcon() {
  return platform::PointerFromParam<HICON>(SendMessageW(MainHandle(*m_dialog), WM_QUERYDRAGICON, 0, 0));
}

void DialogTest::Minimise() {
  ShowWindow(MainHandle(*m_dialog), SW_MINIMIZE);
  PumpMessages();
}

void DialogTest::Restore() {
  ShowWindow(MainHandle(*m_dialog), SW_RESTORE);
  PumpMessages();
}

namespace {

WNDPROC g_windowProc = nullptr;
SIZE g_minimisedSize{};

// Since Windows 95 a minimised window is a small bar of frame whose client area is empty;
// Windows 3 gave it the whole of its place, at the size it was given, and drew there what the
// program painted. That older system, for the window it is set on.
LRESULT CALLBACK AllClientWhileMinimised(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsIconic(window)) {
    if (message == WM_NCCALCSIZE) {
      RECT* client = platform::PointerFromParam<RECT*>(lParam);  // rgrc[0] when wParam is TRUE
      client->right = client->left + g_minimisedSize.cx;
      client->bottom = client->top + g_minimisedSize.cy;
      return 0;
    }
  }
  return CallWindowProcW(g_windowProc, window, message, wParam, lParam);
}

}  // namespace

// A minimised window is all client area (as it was on Windows 3); a normal one has its frame
// around it.
void DialogTest::ResizeClient(int width, int height) {
  const HWND main = MainHandle(*m_dialog);
  RECT frame{0, 0, width, height};
  if (IsIconic(main)) {
    g_minimisedSize = {width, height};
    const auto proc = reinterpret_cast<LONG_PTR>(&AllClientWhileMinimised);
    if (GetWindowLongPtrW(main, GWLP_WNDPROC) != proc)
      g_windowProc = platform::PointerFromParam<WNDPROC>(SetWindowLongPtrW(main, GWLP_WNDPROC, proc));
  } else {
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(main, GWL_EXSTYLE)));
  }
  SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  PumpMessages();
}

// Windows since Vista (and Wine) no longer paint a minimised window's client area; where a
// system still does, this is the message it sends.
void DialogTest::Paint() {
  SendMessageW(MainHandle(*m_dialog), WM_PAINT, 0, 0);
  PumpMessages();
}

void DialogTest::Repaint() {
  RedrawWindow(MainHandle(*m_dialog), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void DialogTest::ScrollListToRightEnd() {
  SendMessageW(ControlHandle(*m_dialog, IDC_LOGLIST), LVM_SCROLL, 1 << 30, 0);
  PumpMessages();
}

// The close box, as Alt+F4 too: the system command it sends.
void DialogTest::CloseBox() {
  SendMessageW(MainHandle(*m_dialog), WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpMessages();
}

// Asked for with room for far more than any cell shows.
std::string DialogTest::ShownCell(int row, int column) const {
  std::vector<wchar_t> text(1 << 15, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size() - 1);
  SendMessageW(ControlHandle(*m_dialog, IDC_LOGLIST), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
  return platform::BytesFromWide(text.data());
}

bool DialogTest::IsReadOnly(int id) const {
  return (GetWindowLongW(ControlHandle(*m_dialog, id), GWL_STYLE) & ES_READONLY) != 0;
}

bool DialogTest::HasFocus(int id) const { return GetFocus() == ControlHandle(*m_dialog, id); }

std::string DialogTest::Caption() const {
  wchar_t text[256] = {};
  GetWindowTextW(MainHandle(*m_dialog), text, 255);
  return platform::BytesFromWide(text);
}

int DialogTest::ListTextWidth(const std::string& text) const {
  const std::wstring wide = platform::WideFromBytes(text);
  return static_cast<int>(SendMessageW(ControlHandle(*m_dialog, IDC_LOGLIST), LVM_GETSTRINGWIDTHW, 0,
                                       reinterpret_cast<LPARAM>(wide.c_str())));
}

}  // namespace testing_support
