// The least a Win32 program does to show what Tolvane.exe shows first: a
// window of the same size, style and manifest with one label in 宋体.
// The start-up benchmark times Tolvane.exe against it.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  // Destroying the window posts WM_QUIT; without it the loop would go on waiting with no window
  // left.
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class names a system colour by its index plus one, so that index 0 is not taken for a null
  // brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"Floor";
  RegisterClassExW(&window_class);

  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  // 400 by 116 is the client area. The call grows the rectangle by caption and borders, so left
  // and top can turn negative and the size must be taken as differences.
  RECT frame{0, 0, 400, 116};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const HWND window =
      CreateWindowExW(0, L"Floor", L"Tolvane\u5de5\u5177", kStyle,
                      (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
                      height, nullptr, nullptr, instance, nullptr);
  const HWND label =
      CreateWindowExW(0, L"Static", L"\u589e\u76ca in \u500d\u6570",
                      WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 16, 129, 25, window,
                      nullptr, instance, nullptr);
  LOGFONTW font{};
  // Negative asks for characters 16 pixels high; a positive height would count the cell, internal
  // leading included.
  font.lfHeight = -16;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  lstrcpyW(font.lfFaceName, L"\u5b8b\u4f53");
  SendMessageW(label, WM_SETFONT,
               reinterpret_cast<WPARAM>(CreateFontIndirectW(&font)), FALSE);
  ShowWindow(window, show_command);
  UpdateWindow(window);

  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 on failure; the comparison ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
