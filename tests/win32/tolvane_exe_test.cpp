// Tolvane.exe itself, started as a user starts it: its manifest is read, its
// window opens centred with the focus in Text1, and closing it ends it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/win32/window_test_support.h"
#include "ui/form.h"
#include "ui/win32/convert_window.h"
#include "ui/win32/utf16.h"

namespace tolvane::win32 {
namespace {

using testing::ClassOf;
using testing::WindowText;

// The program's path, given by the build; a path of the build machine's
// file system is reached through Wine's drive Z:.
std::wstring ProgramPath() {
  std::wstring path = Utf16(TOLVANE_EXE);
  // Only a path that starts with a slash is rewritten: /out/a.exe becomes Z:\out\a.exe, while one
  // with a drive letter passes through unchanged.
  if (!path.empty() && path.front() == L'/') {
    for (wchar_t& c : path) {
      if (c == L'/') c = L'\\';
    }
    path.insert(0, L"Z:");
  }
  return path;
}

// Carries the wanted process id into the enumeration and the matching window back out; `window`
// stays null until a match.
struct FoundWindow {
  DWORD process;
  HWND window;
};

// Returning FALSE ends the enumeration at the first match, so later windows can't overwrite it.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<FoundWindow*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == found->process && ClassOf(window) == L"Convert") {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

// Waits up to `timeout_ms` for `ready`; true once it holds.
template <typename Condition>
bool WaitFor(Condition ready, DWORD timeout_ms) {
  // The condition is tested before the clock, so it runs at least once even with a timeout of 0.
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  while (!ready()) {
    if (GetTickCount64() > end) return false;
    Sleep(50);
  }
  return true;
}

TEST(TolvaneExeTest, OpensCentredWithTheFocusInText1AndEndsWhenClosed) {
  // The quotes keep a path with spaces in one piece. CreateProcessW may write into this buffer, so
  // it has to be a modifiable string.
  std::wstring command_line = L"\"" + ProgramPath() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr,
                             FALSE, 0, nullptr, nullptr, &startup, &process))
      << "cannot start " << Utf8(command_line) << ", error " << GetLastError();

  FoundWindow found{process.dwProcessId, nullptr};
  const bool opened = WaitFor(
      [&found] {
        // Each poll enumerates afresh, since the window may not exist yet or may still be hidden.
        EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&found));
        return found.window != nullptr && IsWindowVisible(found.window);
      },
      20000);
  // From here on the checks are EXPECTs: an ASSERT would return early and leave the process
  // running with its handles open.
  EXPECT_TRUE(opened) << "no visible window of class Convert";
  if (opened) {
    const HWND window = found.window;
    EXPECT_EQ(WindowText(window), Utf16(form::kCaption));

    // The manifest has made the program per-monitor dpi aware.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(
                  GetWindowDpiAwarenessContext(window)),
              DPI_AWARENESS_PER_MONITOR_AWARE);

    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    RECT client{};
    GetClientRect(window, &client);
    const int dpi = static_cast<int>(GetDpiForWindow(window));
    EXPECT_EQ(client.right, form::TwipsToPixels(form::kClientWidth, dpi));
    EXPECT_EQ(client.bottom, form::TwipsToPixels(form::kClientHeight, dpi));

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY),
                    &monitor);
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT& work = monitor.rcWork;
    // Opposite margins may differ by one pixel when the spare space is odd: 1920 - 501 leaves
    // 1419, split into 709 and 710.
    EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)),
              1);
    EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)),
              1);

    // The control's index in kControls, added to kFirstControlId, gives its dialog id.
    const std::size_t text1 = static_cast<std::size_t>(
        &form::ControlNamed("Text1") - form::kControls.data());
    const HWND text1_box = GetDlgItem(
        window, ConvertWindow::kFirstControlId + static_cast<int>(text1));
    // GetFocus sees only the calling thread's queue, so the focus is asked of the thread that owns
    // the window.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    EXPECT_TRUE(WaitFor(
        [&] {
          return GetGUIThreadInfo(thread, &gui) && gui.hwndFocus == text1_box;
        },
        5000))
        << "the focus is not in Text1";

    PostMessageW(window, WM_CLOSE, 0, 0);
  }

  // Also reached when no window opened; a process that outlasts the wait is then terminated with
  // code 1, which fails the exit code check too.
  const bool ended =
      WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "still running after WM_CLOSE";
  if (!ended) TerminateProcess(process.hProcess, 1);
  DWORD exit_code = 1;
  GetExitCodeProcess(process.hProcess, &exit_code);
  EXPECT_EQ(exit_code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace tolvane::win32
