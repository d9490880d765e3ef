/*
 * Drives windows from the thread that owns them: sends keys, fills the clipboard, runs the message
 * queue until it falls quiet and answers dialogs that would otherwise block the test. A thread
 * hook sees each dialog as it is activated, records it through Describe and posts it an OK, so the
 * modal call can return. The hook finds its catcher through one file-wide pointer, so catchers
 * must not overlap in lifetime.
 */
#include "tests/win32/window_test_support.h"

#include <algorithm>
#include <cstring>

#include "ui/win32/message_loop.h"

namespace tolvane::win32::testing {
namespace {

// The catcher whose hook is in place; hooks take no context of their own.
BoxCatcher* active_catcher = nullptr;

CaughtBox Describe(HWND box) {
  CaughtBox caught;
  caught.title = WindowText(box);
  caught.owner = GetWindow(box, GW_OWNER);
  caught.owner_enabled =
      caught.owner != nullptr && IsWindowEnabled(caught.owner);
  // The system's stock icons are shared, so loading one again gives the same handle and comparing
  // handles is enough.
  const HICON information = LoadIconW(nullptr, IDI_INFORMATION);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring name = ClassOf(child);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (_wcsicmp(name.c_str(), L"Button") == 0) {
      caught.button_ids.push_back(GetDlgCtrlID(child));
    } else if (_wcsicmp(name.c_str(), L"Static") == 0) {
      // The static type is a number in the low style bits, not a flag, so it is masked out and
      // compared whole.
      if ((style & SS_TYPEMASK) == SS_ICON) {
        const auto icon =
            reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        caught.information_icon =
            caught.information_icon || icon == information;
      } else if (!WindowText(child).empty()) {
        caught.texts.push_back(WindowText(child));
      }
    }
  }
  return caught;
}

}  // namespace

// Each arrival restarts the wait: with 30 ms, a message at 20 ms puts the return at 50 ms or
// later. WM_QUIT is noted and taken off the queue without ending the loop.
bool PumpMessages(HWND window, DWORD quiet_ms) {
  bool quit = false;
  for (;;) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        continue;
      }
      DeliverMessage(window, message);
    }
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, quiet_ms, QS_ALLINPUT) ==
        WAIT_TIMEOUT) {
      return quit;
    }
  }
}

void PressKey(HWND window, WORD key, bool shift) {
  std::vector<INPUT> inputs;
  const auto add = [&inputs](WORD virtual_key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtual_key;
    input.ki.wScan =
        static_cast<WORD>(MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  PumpMessages(window);
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  // The format needs the closing null: "ab" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  bool put = false;
  if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once set, the clipboard owns the memory.
    put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    // A refused block still belongs to this function.
    if (!put) GlobalFree(memory);
  }
  CloseClipboard();
  return put;
}

BoxCatcher::BoxCatcher() {
  active_catcher = this;
  hook_ = SetWindowsHookExW(WH_CBT, &BoxCatcher::OnCbt, nullptr,
                            GetCurrentThreadId());
}

BoxCatcher::~BoxCatcher() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  active_catcher = nullptr;
}

LRESULT CALLBACK BoxCatcher::OnCbt(int code, WPARAM wparam, LPARAM lparam) {
  BoxCatcher* catcher = active_catcher;
  if (code == HCBT_ACTIVATE && catcher != nullptr) {
    const auto box = reinterpret_cast<HWND>(wparam);
    // #32770 is the system's dialog class. A box can be activated more than once, so seen_ keeps
    // it from being recorded and answered again.
    if (ClassOf(box) == L"#32770" &&
        std::find(catcher->seen_.begin(), catcher->seen_.end(), box) ==
            catcher->seen_.end()) {
      catcher->seen_.push_back(box);
      catcher->boxes_.push_back(Describe(box));
      // Posted, not sent, because the box is still being activated here; its own message loop
      // picks up the OK later.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace tolvane::win32::testing
