// The window in a locale whose decimal separator is the comma: results are
// written with it, and typed numbers may use it. ctest runs this in a Wine
// session of its own in de_DE.UTF-8 (tests/win32/CMakeLists.txt).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/win32/shown_window.h"
#include "tests/win32/window_test_support.h"
#include "ui/win32/utf16.h"

namespace tolvane::win32 {
namespace {

using testing::WindowText;

class CommaLocaleTest : public testing::ShownWindowTest {
 protected:
  void SetUp() override {
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    if (std::wstring(locale) != L"de-DE") {
      GTEST_SKIP() << "the user locale is " << Utf8(locale)
                   << ", not de-DE: this host lacks de_DE.UTF-8 (locale-gen)";
    }
    ShownWindowTest::SetUp();
  }
};

TEST_F(CommaLocaleTest, ResultsAreWrittenWithTheCommaAndTypedCommasAreRead) {
  ASSERT_EQ(window_->DecimalSeparator(), ",");
  struct Case {
    const char* button;
    const wchar_t* source;  // into the button's own box
    const wchar_t* want;    // in the other box
  };
  for (const Case& c : {
           Case{"convert1", L"2", L"6,02059991327962"},
           Case{"convert1", L"0,5", L"-6,02059991327962"},
           Case{"convert1", L"0.5", L"-6,02059991327962"},
           Case{"convert2", L"6", L"1,99526231496888"},
           Case{"convert2", L"-20", L"0,1"},
       }) {
    SCOPED_TRACE(std::string(c.button) + " with " + Utf8(c.source));
    const bool ratio = std::string(c.button) == "convert1";
    const HWND source = Child(ratio ? "Text1" : "Text2");
    const HWND target = Child(ratio ? "Text2" : "Text1");
    SetWindowTextW(source, c.source);
    SetWindowTextW(target, L"");
    Click(c.button);
    EXPECT_EQ(WindowText(target), c.want);
    EXPECT_EQ(WindowText(source), c.source);
  }
}

}  // namespace
}  // namespace tolvane::win32
