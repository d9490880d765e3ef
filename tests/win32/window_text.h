// A window's caption or text and its class name, for tests that look at
// windows from outside: the window tests and the installer's.
#ifndef TOLVANE_TESTS_WIN32_WINDOW_TEXT_H_
#define TOLVANE_TESTS_WIN32_WINDOW_TEXT_H_

#include <windows.h>

#include <cstddef>
#include <iterator>
#include <string>

namespace tolvane::win32::testing {

inline std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

inline std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

}  // namespace tolvane::win32::testing

#endif  // TOLVANE_TESTS_WIN32_WINDOW_TEXT_H_
