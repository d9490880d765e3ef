// Dots per inch of a window, and the metrics that depend on them. Uses the
// per-monitor calls of Windows 10 where present and falls back to the
// system dpi elsewhere, so that the program still starts on older Windows.
#ifndef TOLVANE_UI_WIN32_DPI_H_
#define TOLVANE_UI_WIN32_DPI_H_

#include <windows.h>

namespace tolvane::win32 {

// The dpi that `window` is drawn at; 96 if nothing answers.
int DpiOfWindow(HWND window);

// Grows `rect` from a client area to the whole window with `style` at `dpi`.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, int dpi);

// The system's message-box font, with its height for `dpi`.
bool MessageFontForDpi(LOGFONTW& font, int dpi);

}  // namespace tolvane::win32

#endif  // TOLVANE_UI_WIN32_DPI_H_
