// A fixture with the real window Convert, shown, in front and with the focus
// in Text1, as the program opens it.
#ifndef TOLVANE_TESTS_WIN32_SHOWN_WINDOW_H_
#define TOLVANE_TESTS_WIN32_SHOWN_WINDOW_H_

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "tests/win32/window_test_support.h"
#include "ui/win32/convert_window.h"

namespace tolvane::win32::testing {

class ShownWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
  }

  void SetUp() override {
    window_ = ConvertWindow::Create(GetModuleHandleW(nullptr));
    ASSERT_NE(window_, nullptr);
    window_->Show(SW_SHOWNORMAL);
    SetForegroundWindow(handle());
    Pump();
    // Keys go to the foreground window only.
    ASSERT_EQ(GetForegroundWindow(), handle());
  }

  void TearDown() override {
    window_.reset();
    // The window's end posts WM_QUIT, which would cut the next test's
    // message boxes short.
    PumpMessages(nullptr);
  }

  HWND handle() const { return window_->handle(); }
  HWND Child(std::string_view name) const { return window_->Control(name); }
  void Pump() const { PumpMessages(handle()); }

  // Clicks `button` and lets the window finish what the click started.
  void Click(std::string_view button) const {
    SendMessageW(Child(button), BM_CLICK, 0, 0);
    Pump();
  }

  std::unique_ptr<ConvertWindow> window_;
};

}  // namespace tolvane::win32::testing

#endif  // TOLVANE_TESTS_WIN32_SHOWN_WINDOW_H_
