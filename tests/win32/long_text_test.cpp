// A long text pasted into Text1 with Ctrl+V is kept whole, character for
// character, through a conversion.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "tests/win32/shown_window.h"
#include "tests/win32/window_test_support.h"
#include "ui/win32/utf16.h"

namespace tolvane::win32 {
namespace {

using testing::WindowText;

class LongTextTest : public testing::ShownWindowTest {
 protected:
  // Through the system's input queue, as a user presses the keys; waits a
  // while for the keys to come back from the X server.
  void PressCtrlV() const {
    constexpr WORD kKeys[] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
    INPUT inputs[4] = {};
    for (int i = 0; i < 4; ++i) {
      inputs[i].type = INPUT_KEYBOARD;
      inputs[i].ki.wVk = kKeys[i];
      inputs[i].ki.wScan =
          static_cast<WORD>(MapVirtualKeyW(kKeys[i], MAPVK_VK_TO_VSC));
      inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, inputs, sizeof(INPUT));
    const ULONGLONG give_up = GetTickCount64() + 10000;
    do {
      Pump();
    } while (GetWindowTextLengthW(Child("Text1")) == 0 &&
             GetTickCount64() < give_up);
  }
};

// 256 Ki characters: a 2 that the conversion reads, then letters of two
// alphabets, and at the end Chinese and a character outside the BMP, which
// takes a surrogate pair. No long run of digits: Wine's edit control takes
// time that grows with the square of such a run (bench/long_text/wine.sh
// shows it), and this test is about keeping every character.
std::wstring LongText() {
  constexpr std::size_t kLength = 256 * 1024;
  const std::wstring tail = L"\u589e\u76ca in dB \U0001F39A!";
  const std::wstring unit =
      L"abcdefghijklmnopqrstuvwxyz\u00e4\u00f6\u00fc\u00df\u00e9"
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u0430\u0431\u0432\u0433 ";
  std::wstring text = L"2";
  while (text.size() + unit.size() + tail.size() <= kLength) text += unit;
  text.append(kLength - text.size() - tail.size(), L'x');
  return text + tail;
}

TEST_F(LongTextTest, APasted256KiCharacterTextIsKeptWholeThroughAConversion) {
  const std::wstring text = LongText();
  ASSERT_EQ(text.size(), 256u * 1024u);
  ASSERT_EQ(GetFocus(), Child("Text1"));
  ASSERT_TRUE(testing::PutOnClipboard(handle(), text));

  PressCtrlV();
  const HWND text1 = Child("Text1");
  EXPECT_EQ(GetWindowTextLengthW(text1), static_cast<int>(text.size()));
  EXPECT_TRUE(WindowText(text1) == text) << "Text1 lost or changed characters";
  // The caret stands after the pasted text.
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(text1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, text.size());
  EXPECT_EQ(end, text.size());

  Click("convert1");
  EXPECT_EQ(WindowText(Child("Text2")),
            L"6" + Utf16(window_->DecimalSeparator()) + L"02059991327962");
  EXPECT_TRUE(WindowText(text1) == text) << "Text1 changed by the conversion";
  // What the handlers read: the same text, every character of it.
  EXPECT_TRUE(window_->Text(Box::kText1) == Utf8(text));
}

}  // namespace
}  // namespace tolvane::win32
