// Reaches into the open window Convert of a running Tolvane.exe, for tests
// that drive the program from outside:
//   window_probe text1   prints the text of Text1, as UTF-8
//   window_probe close   asks the window to close, as its close button does
// Exits with 1 if no such window is open, 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ui/form.h"
#include "ui/win32/convert_window.h"
#include "ui/win32/utf16.h"

int main(int argc, char** argv) {
  using tolvane::win32::ConvertWindow;
  if (argc != 2) return 2;
  const HWND window = FindWindowW(L"Convert", nullptr);
  if (window == nullptr) return 1;
  if (std::strcmp(argv[1], "close") == 0) {
    return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (std::strcmp(argv[1], "text1") != 0) return 2;
  const auto index = static_cast<int>(&tolvane::form::ControlNamed("Text1") -
                                      tolvane::form::kControls.data());
  const HWND text1 = GetDlgItem(window, ConvertWindow::kFirstControlId + index);
  if (text1 == nullptr) return 1;
  // Sent, not GetWindowText: for a window of another process that gives
  // only the text it was created with.
  const auto length = SendMessageW(text1, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(text1, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                   reinterpret_cast<LPARAM>(text.data()))));
  std::fputs(tolvane::win32::Utf8(text).c_str(), stdout);
  return 0;
}
