// Drives Tolvane.exe as a user would with a long text: puts the text on the
// clipboard, presses Ctrl+V in Text1, clicks convert1, and times how long the
// window takes to answer each step, painting included. Runs under Wine on
// the build machine (bench/long_text/wine.sh) or on Windows.
//
//   wine_driver PROGRAM KIND CHARACTERS [TIMEOUT_S]
//
// KIND is "number" (2.000…0, converted to a result), "zero" (000…0, refused
// with a warning), "letters" (2 and then letters, read as 2) or "word"
// (letters only, read as 0 and refused). After the conversion a click into
// Text1 gives it the focus back. Prints one line of key=value pairs.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/gain.h"
#include "ui/form.h"
#include "ui/win32/convert_window.h"
#include "ui/win32/utf16.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::wstring ProgramPath(const char* path) {
  // A path from the Unix root is rewritten for Wine's Z: drive: /tmp/a.exe becomes Z:\tmp\a.exe.
  // Any other path passes unchanged.
  std::wstring wide = tolvane::win32::Utf16(path);
  if (!wide.empty() && wide.front() == L'/') {
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    wide.insert(0, L"Z:");
  }
  return wide;
}

HWND ChildOf(HWND window, std::string_view name) {
  // The control's place in kControls gives its window id: the entry at index 2 has the id
  // kFirstControlId + 2. This needs ControlNamed to return a reference into that very array, and
  // the window to number its controls in the same order.
  const auto index = static_cast<int>(&tolvane::form::ControlNamed(name) -
                                      tolvane::form::kControls.data());
  return GetDlgItem(window,
                    tolvane::win32::ConvertWindow::kFirstControlId + index);
}

// Carries the search terms into the EnumWindows callback and the match back out; `window` stays
// null when nothing matched.
struct Found {
  DWORD process;
  const wchar_t* class_name;
  HWND window;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<Found*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (process == found->process && wcscmp(name, found->class_name) == 0 &&
      IsWindowVisible(window)) {
    found->window = window;
    // FALSE ends the enumeration, so the first match is the one kept.
    return FALSE;
  }
  return TRUE;
}

// The visible top-level window of class `class_name` that `process` owns.
HWND FindProcessWindow(DWORD process, const wchar_t* class_name) {
  Found found{process, class_name, nullptr};
  EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

bool HasUpdateRegion(HWND window) {
  // With a null rectangle and no erasing this only asks whether a region is pending, and leaves it
  // pending.
  if (GetUpdateRect(window, nullptr, FALSE)) return true;
  // Looks at direct children only, not at their own children.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetUpdateRect(child, nullptr, FALSE)) return true;
  }
  return false;
}

// True once the window's thread has nothing left to paint and handles a
// message sent now: it answers the user again. A paint in progress has
// already emptied its region, so the message goes between two looks at it.
bool Answers(HWND window) {
  if (HasUpdateRegion(window)) return false;
  DWORD_PTR result = 0;
  // WM_NULL does nothing in the receiver, so a reply shows only that its thread is handling
  // messages. A thread busy for more than 100 ms counts as not answering yet, and WaitFor asks
  // again.
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result)) {
    return false;
  }
  return !HasUpdateRegion(window);
}

template <typename Condition>
bool WaitFor(Condition ready, double timeout_s) {
  // The condition is tested before the clock, so one that already holds succeeds at once. Between
  // tests it sleeps 2 ms, which limits how finely the steps can be timed; a test that itself
  // blocks can carry the wait past the timeout.
  const Clock::time_point start = Clock::now();
  while (!ready()) {
    if (SecondsSince(start) > timeout_s) return false;
    Sleep(2);
  }
  return true;
}

// The length of `edit`'s text, or -1 while its thread is busy.
long long TextLength(HWND edit) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 100,
                           &length)) {
    return -1;
  }
  return static_cast<long long>(length);
}

std::wstring TextOf(HWND edit) {
  const long long length = TextLength(edit);
  // Both an empty box and a busy one (-1) give an empty string.
  if (length <= 0) return {};
  // One character more than the length, for the null that WM_GETTEXT writes. The count it returns
  // leaves the null out, so the resize below cuts it off again.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(edit, WM_GETTEXT, text.size(),
                      reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                      600000, &copied);
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

bool PutOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // CF_UNICODETEXT data must end in a null, hence the extra character.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool ok = memory != nullptr;
  if (ok) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once this succeeds the system owns the block, so it must not be freed here.
    ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  }
  CloseClipboard();
  return ok;
}

void PressCtrlV() {
  INPUT inputs[4] = {};
  // Control goes down first and up last, so that V is pressed while it is held. The keys go to
  // whatever has the focus, so main waits for Text1 to have it before calling this.
  const WORD keys[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], 0));
    inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, inputs, sizeof(INPUT));
}

// The median of `runs` timings of the core's own conversion of `text`.
double CoreSeconds(const std::string& text, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    tolvane::RatioToDecibels(text);
    times.push_back(SecondsSince(start));
  }
  std::sort(times.begin(), times.end());
  // With five runs this is the element at index 2, the middle one. `runs` must be at least 1.
  return times[times.size() / 2];
}

void Fail(const char* what) {
  std::printf("error=%s\n", what);
  std::fflush(stdout);
  // Does not return, and main relies on that: it goes on to use the window and process without
  // checking them again.
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: %s PROGRAM number|zero|letters|word CHARACTERS [TIMEOUT_S]\n",
        argv[0]);
    return 2;
  }
  const std::string kind = argv[2];
  const std::size_t characters = std::strtoull(argv[3], nullptr, 10);
  const double timeout_s = argc > 4 ? std::atof(argv[4]) : 120.0;
  // Three characters are the least that leave a digit after "2." in the "number" text.
  if (characters < 3 || (kind != "number" && kind != "zero" &&
                         kind != "letters" && kind != "word")) {
    return 2;
  }

  const bool letters = kind == "letters" || kind == "word";
  std::wstring text(characters, letters ? L'a' : L'0');
  // Replaces two characters with two, so the length stays as asked: five characters give 2.000.
  // The paste step below waits for exactly that length.
  if (kind == "number") text.replace(0, 2, L"2.");
  if (kind == "letters") text[0] = L'2';
  const std::string utf8 = tolvane::win32::Utf8(text);
  // Timed before the program starts, so the two do not compete for the processor.
  const double core_s = CoreSeconds(utf8, 5);

  // The quotes keep a path with spaces in one piece. The string must be writable, as
  // CreateProcessW may alter its buffer.
  std::wstring command_line = L"\"" + ProgramPath(argv[1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    Fail("cannot-start");
  }
  HWND window = nullptr;
  if (!WaitFor(
          [&] {
            window = FindProcessWindow(process.dwProcessId, L"Convert");
            return window != nullptr && Answers(window);
          },
          30)) {
    Fail("no-window");
  }
  const HWND text1 = ChildOf(window, "Text1");
  const HWND text2 = ChildOf(window, "Text2");
  const HWND convert1 = ChildOf(window, "convert1");
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // GetFocus would see only this thread's own windows, so the focus is read from the state of the
  // thread that owns the program's window.
  const auto focus = [thread] {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    return GetGUIThreadInfo(thread, &gui) ? gui.hwndFocus : nullptr;
  };
  SetForegroundWindow(window);
  if (!WaitFor([&] { return focus() == text1; }, 10)) Fail("no-focus-in-Text1");
  if (!PutOnClipboard(text)) Fail("clipboard");

  std::printf("kind=%s characters=%zu core_s=%.6f", kind.c_str(), characters,
              core_s);
  std::fflush(stdout);

  Clock::time_point start = Clock::now();
  PressCtrlV();
  bool answered = WaitFor(
      [&] {
        // The length alone would be reached before the text is painted, so the window must answer
        // as well. A box that cut the text short would never match and would run into the timeout.
        return TextLength(text1) == static_cast<long long>(characters) &&
               Answers(window);
      },
      timeout_s);
  const double paste_s = SecondsSince(start);
  // Both formats take one double: a step in time prints as paste_s=0.042, one that ran out as
  // paste_s=>120.
  std::printf(answered ? " paste_s=%.3f" : " paste_s=>%.0f", paste_s);
  std::fflush(stdout);

  if (answered) {
    start = Clock::now();
    // Posted, not sent: a warning is modal, and a sent click would not return until it was closed.
    PostMessageW(convert1, BM_CLICK, 0, 0);
    HWND box = nullptr;
    answered = WaitFor(
        [&] {
          // #32770 is the system's window class for dialogs, message boxes included.
          box = FindProcessWindow(process.dwProcessId, L"#32770");
          return (box != nullptr || TextLength(text2) > 0) && Answers(window);
        },
        timeout_s);
    const double convert_s = SecondsSince(start);
    // The timeout format uses only the first argument; printf ignores the surplus one.
    std::printf(answered ? " convert_s=%.3f outcome=%s" : " convert_s=>%.0f",
                convert_s, box != nullptr ? "warning" : "result");
    std::fflush(stdout);
    if (answered && box != nullptr) {
      start = Clock::now();
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      answered = WaitFor(
          [&] {
            // The box being gone is not enough: the step ends when the focus is back on convert1
            // and the window has finished painting.
            return FindProcessWindow(process.dwProcessId, L"#32770") ==
                       nullptr &&
                   focus() == convert1 && Answers(window);
          },
          timeout_s);
      std::printf(
          answered ? " warning_closed_s=%.3f" : " warning_closed_s=>%.0f",
          SecondsSince(start));
    }
    if (answered) {
      start = Clock::now();
      // The point (4, 4) is relative to Text1 itself, so the click lands in the box wherever the
      // window stands.
      PostMessageW(text1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageW(text1, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      answered = WaitFor([&] { return focus() == text1 && Answers(window); },
                         timeout_s);
      std::printf(answered ? " refocus_s=%.3f" : " refocus_s=>%.0f",
                  SecondsSince(start));
    }
    if (answered) {
      std::printf(" text1_kept=%s", TextOf(text1) == text ? "yes" : "NO");
    }
  }

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  // Read before the program is told to close, while its handle is still open. The peak is in bytes
  // and is printed in units of 1048576.
  if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory))) {
    std::printf(" peak_rss_mb=%.0f",
                static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
  }
  std::printf("\n");
  std::fflush(stdout);

  if (answered) {
    // WM_CLOSE lets the program end by itself; it is terminated only if it is still running after
    // 20 seconds. A window that missed a timeout is not asked at all, since it may not be handling
    // messages.
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
      TerminateProcess(process.hProcess, 1);
    }
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The exit code tells only whether every step answered in time; whether the text was kept shows
  // in the printed line alone.
  return answered ? 0 : 1;
}
