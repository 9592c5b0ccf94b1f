// The small window of a save that waits for its turn (core/WaitBackend.h), over Win32: a
// popup with a caption, a close box (Escape too) and one line in the system's message font,
// centred on the screen; the program's other windows take no input while it is up.

#include <string>

#include "platform/SaveWait.h"
#include "platform/WindowsHeaders.h"
#include "platform/core/WaitBackend.h"
#include "platform/win32/Services.h"

namespace platform {
namespace {

constexpr wchar_t kClassName[] = L"GirthminderWaitWindow";
constexpr int kMargin = 16;

HWND g_window = nullptr;
HFONT g_font = nullptr;
std::wstring g_text;
bool g_closed = false;

LRESULT CALLBACK WaitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      RECT area{};
      GetClientRect(hwnd, &area);
      InflateRect(&area, -kMargin, -kMargin);
      const HGDIOBJ old = SelectObject(dc, g_font);
      SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, g_text.c_str(), static_cast<int>(g_text.size()), &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_CLOSE:
      g_closed = true;
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) g_closed = true;  // as the close box
      return 0;
    case WM_ENDSESSION:
      if (wParam) {
        g_closed = true;
        NoteEndRequested();
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void ShowWaitWindow(const std::string& caption, const std::string& text) {
  HideWaitWindow();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WaitProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly once it is registered

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  g_font = CreateFontIndirectW(&metrics.lfMessageFont);
  g_text = DisplayWide(text);

  // As wide as the line, at most half the screen; as high as its lines then need.
  HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, g_font);
  RECT textArea{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  DrawTextW(screen, g_text.c_str(), static_cast<int>(g_text.size()), &textArea,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, textArea.right + 2 * kMargin, textArea.bottom + 2 * kMargin};
  AdjustWindowRectEx(&frame, kStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  g_closed = false;
  g_window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kClassName, DisplayWide(caption).c_str(), kStyle,
                             (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                             width, height, nullptr, nullptr, instance, nullptr);
  if (g_window) {
    ShowWindow(g_window, SW_SHOWNORMAL);
    UpdateWindow(g_window);
  }
}

bool PumpWaitWindow() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends the program
      return false;
    }
    // Only the small window takes the user's input meanwhile.
    const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                       (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
    if (input && message.hwnd != g_window) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return g_window != nullptr && !g_closed;
}

void HideWaitWindow() {
  if (g_window) DestroyWindow(g_window);
  g_window = nullptr;
  if (g_font) DeleteObject(g_font);
  g_font = nullptr;
}

}  // namespace platform
