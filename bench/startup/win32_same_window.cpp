// Tolvane.exe's first frame without Tolvane: the same eight controls, fonts
// and icon at 96 dpi, made by plain Win32 calls with no C++ library, no
// table and no handlers. Timed beside Tolvane.exe, it shows what the window's
// content costs and what the program adds to it.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  // A static control sends this before it paints, with its device context in wparam. The default
  // handling runs first for the colours it sets, but its brush is dropped: the transparent mode
  // and the hollow brush let the window's own background show behind the text.
  if (message == WM_CTLCOLORSTATIC) {
    DefWindowProcW(window, message, wparam, lparam);
    SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The height is negated to ask for character height, not cell height. `face` must fit LOGFONTW's
// 32 characters, terminator included, since the copy has no bound.
HFONT MakeFont(const wchar_t* face, int pixels, bool italic) {
  LOGFONTW font{};
  font.lfHeight = -pixels;
  font.lfWeight = FW_NORMAL;
  font.lfItalic = italic ? TRUE : FALSE;
  font.lfCharSet = GB2312_CHARSET;
  lstrcpyW(font.lfFaceName, face);
  return CreateFontIndirectW(&font);
}

// One row per control, placed in client pixels. Only the edit boxes have a non-zero ex_style,
// which the creation loop uses to tell them apart.
struct Child {
  const wchar_t* class_name;
  const wchar_t* text;
  DWORD style;
  DWORD ex_style;
  int left, top, width, height;
  HFONT font;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"SameWindow";
  window_class.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED));
  // Loaded without LR_SHARED, because a shared load of the same resource can return the cached
  // 32-pixel icon whatever size is asked for.
  window_class.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
  RegisterClassExW(&window_class);

  constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, 400, 116};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const HWND window =
      CreateWindowExW(0, L"SameWindow", L"Tolvane\u5de5\u5177", kStyle,
                      (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
                      height, nullptr, nullptr, instance, nullptr);

  const HFONT lishu = MakeFont(L"\u96b6\u4e66", 20, false);
  const HFONT song = MakeFont(L"\u5b8b\u4f53", 16, false);
  const HFONT lishu_italic = MakeFont(L"\u96b6\u4e66", 16, true);
  NONCLIENTMETRICSW metrics{};
  // The size must be set before the call, which fails on a structure size it does not know.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  const HFONT message_font = CreateFontIndirectW(&metrics.lfMessageFont);

  constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
  constexpr DWORD kBox = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
  // Creation order is also the Tab order: upper box, lower box, then the buttons at y 80, 16 and
  // 48. Moving a row changes how the keyboard walks the window.
  const Child children[] = {
      {L"Static", L"\u589e\u76ca in \u500d\u6570", kLabel, 0, 16, 16, 129, 25,
       lishu},
      {L"Edit", L"", kBox, WS_EX_CLIENTEDGE, 144, 16, 161, 25, song},
      {L"Static", L"\u589e\u76ca in dB", kLabel, 0, 16, 48, 121, 17, lishu},
      {L"Edit", L"", kBox, WS_EX_CLIENTEDGE, 144, 48, 161, 25, song},
      {L"Button", L"\u6e05\u9664", kButton, 0, 312, 80, 73, 25, message_font},
      {L"Button", L"\u8f6c\u6362", kButton, 0, 312, 16, 73, 25, message_font},
      {L"Button", L"\u8f6c\u6362", kButton, 0, 312, 48, 73, 25, message_font},
      {L"Static", L"dB = 20\u00b7lg(\u500d\u6570)", kLabel, 0, 128, 88, 177, 17,
       lishu_italic},
  };
  HWND first_box = nullptr;
  for (const Child& child : children) {
    const HWND control = CreateWindowExW(
        child.ex_style, child.class_name, child.text,
        WS_CHILD | WS_VISIBLE | child.style, child.left, child.top, child.width,
        child.height, window, nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(child.font),
                 FALSE);
    // Keeps the first edit box, the one at y 16; the second finds first_box already set.
    if (first_box == nullptr && child.ex_style != 0) first_box = control;
  }
  ShowWindow(window, show_command);
  UpdateWindow(window);
  // Comes after ShowWindow, since activating the window gives the focus to the window itself and
  // would take it from the box.
  SetFocus(first_box);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles Tab, Enter and the like for a window that is no dialog. A message it has processed
    // must not be dispatched again, hence the continue.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
