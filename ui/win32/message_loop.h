// The event loop of the one window.
#ifndef TOLVANE_UI_WIN32_MESSAGE_LOOP_H_
#define TOLVANE_UI_WIN32_MESSAGE_LOOP_H_

#include <windows.h>

namespace tolvane::win32 {

// Delivers `message`, letting the dialog manager take Tab and Shift+Tab (and
// Enter and Esc, which the window ignores) for `window` first.
void DeliverMessage(HWND window, MSG& message);

// Delivers messages until WM_QUIT and gives its exit code.
int RunMessageLoop(HWND window);

}  // namespace tolvane::win32

#endif  // TOLVANE_UI_WIN32_MESSAGE_LOOP_H_
