// What the window tests share: a real ConvertWindow, shown and in front,
// the keyboard, and a catcher for the message boxes it opens.
#ifndef TOLVANE_TESTS_WIN32_WINDOW_TEST_SUPPORT_H_
#define TOLVANE_TESTS_WIN32_WINDOW_TEST_SUPPORT_H_

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/win32/window_text.h"
#include "ui/win32/convert_window.h"

namespace tolvane::win32::testing {

// Delivers what is queued for the thread, through the program's own
// delivery, until nothing has come for `quiet_ms`. True if WM_QUIT came.
bool PumpMessages(HWND window, DWORD quiet_ms = 30);

// Presses and releases `key` through the system's input queue, as a user
// would, holding Shift down around it if asked.
void PressKey(HWND window, WORD key, bool shift = false);

// Puts `text` on the clipboard as Unicode text, owned by `owner`. False if
// the clipboard refused it.
bool PutOnClipboard(HWND owner, const std::wstring& text);

// A message box as it was when it opened.
struct CaughtBox {
  std::wstring title;
  std::vector<std::wstring> texts;  // of its static controls
  bool information_icon = false;
  std::vector<int> button_ids;
  HWND owner = nullptr;
  bool owner_enabled = true;
};

// While alive, records every dialog box that opens on this thread and
// presses its OK button.
class BoxCatcher {
 public:
  BoxCatcher();
  ~BoxCatcher();
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;

  const std::vector<CaughtBox>& boxes() const { return boxes_; }

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam);

  HHOOK hook_ = nullptr;
  std::vector<CaughtBox> boxes_;
  std::vector<HWND> seen_;
};

}  // namespace tolvane::win32::testing

#endif  // TOLVANE_TESTS_WIN32_WINDOW_TEST_SUPPORT_H_
