// The dialog tests' driver on the Win32 backend: messages as the mouse and the dialog manager
// give them, and the thread's message queue emptied after each.

#include "Win32Driver.h"

#include "platform/files/win32/WideText.h"
#include "platform/win32/MessageParams.h"

namespace testing_support {

void PrepareToolkit() {}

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
  ClickList(list, {cell.left + 4, (cell.top + cell.bottom) / 2}, held == Held::Control ? MK_CONTROL : 0);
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

// A key as the dialog manager takes it from the keyboard.
void DialogTest::Press(int id, Key key) {
  const HWND main = MainHandle(*m_dialog);
  HWND target = GetFocus() ? GetFocus() : main;
  if (id != 0) {
    target = ControlHandle(*m_dialog, id);
    SetFocus(target);
  }
  MSG message{target, WM_KEYDOWN, static_cast<WPARAM>(key == Key::Return ? VK_RETURN : VK_ESCAPE), 0, 0, {}};
  IsDialogMessageW(main, &message);
  PumpMessages();
}

// The close box, as Alt+F4 too: the system command it sends.
void DialogTest::CloseBox() {
  SendMessageW(MainHandle(*m_dialog), WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpMessages();
}

std::string DialogTest::ShownCell(int row, int column) const {
  wchar_t text[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 511;
  SendMessageW(ControlHandle(*m_dialog, IDC_LOGLIST), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
  return platform::BytesFromWide(text);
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
