/*
 * Pumps the thread's messages, offering each to the dialog manager before normal dispatch.
 */
#include "ui/win32/message_loop.h"

namespace tolvane::win32 {

void DeliverMessage(HWND window, MSG& message) {
  if (window != nullptr && IsDialogMessageW(window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int RunMessageLoop(HWND window) {
  MSG message{};
  BOOL got = FALSE;
  // GetMessageW gives -1 on failure, which ends the loop with exit code 1.
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    DeliverMessage(window, message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}

}  // namespace tolvane::win32
