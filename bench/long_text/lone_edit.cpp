// One edit control and nothing of Tolvane's: the same class, styles, size
// and font as Text1, in a plain window. Pastes a long text into it and times
// what the control itself costs, so that Tolvane.exe's times can be read
// against the platform's own. Runs under Wine (bench/long_text/wine.sh) or on
// Windows.
//
//   lone_edit KIND CHARACTERS [TIMEOUT_S]
//
// KIND as for wine_driver. Prints one line of key=value pairs, each as soon
// as it is measured; a step that takes longer than TIMEOUT_S (120 unless
// given) is shown as ">TIMEOUT_S" and ends the program.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <psapi.h>
#include <usp10.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The step being timed, and since when, for the watchdog.
std::atomic<const char*> current_step{nullptr};
std::atomic<Clock::rep> step_start{0};
int timeout_s = 120;

void Begin(const char* step) {
  step_start = Clock::now().time_since_epoch().count();
  current_step = step;
}

void End() {
  const Clock::time_point start{Clock::duration(step_start.load())};
  std::printf(" %s=%.3f", current_step.exchange(nullptr), SecondsSince(start));
  std::fflush(stdout);
}

// Ends the program when a step outlasts the timeout; the control's work
// cannot be interrupted otherwise.
DWORD WINAPI Watchdog(void*) {
  for (;;) {
    Sleep(100);
    const char* step = current_step;
    const Clock::time_point start{Clock::duration(step_start.load())};
    if (step != nullptr && SecondsSince(start) > timeout_s) {
      std::printf(" %s=>%d\n", step, timeout_s);
      std::fflush(stdout);
      ExitProcess(1);
    }
  }
}

void Pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

HFONT BoxFont() {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(12, 96, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  std::wcscpy(font.lfFaceName, L"\u5b8b\u4f53");
  return CreateFontIndirectW(&font);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s number|zero|letters|word CHARACTERS\n",
                 argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const std::size_t characters = std::strtoull(argv[2], nullptr, 10);
  if (characters < 3) return 2;
  if (argc > 3) timeout_s = std::atoi(argv[3]);
  CloseHandle(CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr));
  const bool letters = kind == "letters" || kind == "word";
  std::wstring text(characters, letters ? L'a' : L'0');
  if (kind == "number") text.replace(0, 2, L"2.");
  if (kind == "letters") text[0] = L'2';

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const HWND window = CreateWindowExW(
      0, WC_STATICW, L"lone edit", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100,
      100, 420, 160, nullptr, nullptr, nullptr, nullptr);
  const HWND edit = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_EDITW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 144, 16,
      161, 25, window, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  const HWND button = CreateWindowExW(
      0, WC_BUTTONW, L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 312, 16, 73, 25,
      window, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  const HFONT font = BoxFont();
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  SetFocus(edit);
  UpdateWindow(window);
  Pump();

  if (!OpenClipboard(window)) return 1;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();

  std::printf("kind=%s characters=%zu", kind.c_str(), characters);
  Begin("paste_s");
  SendMessageW(edit, WM_PASTE, 0, 0);
  End();
  Begin("paint_s");
  UpdateWindow(edit);
  End();
  Begin("focus_away_s");
  SetFocus(button);
  UpdateWindow(edit);
  End();

  std::wstring kept(text.size() + 1, L'\0');
  kept.resize(static_cast<std::size_t>(
      GetWindowTextW(edit, kept.data(), static_cast<int>(kept.size()))));
  std::printf(" kept=%s", kept == text ? "yes" : "NO");

  // The analysis the control makes of its whole text on each change and
  // each paint, alone.
  const HDC dc = GetDC(edit);
  const HGDIOBJ old_font = SelectObject(dc, font);
  SCRIPT_STRING_ANALYSIS analysis = nullptr;
  const int length = static_cast<int>(text.size());
  Begin("analyse_s");
  ScriptStringAnalyse(dc, text.c_str(), length, length * 3 / 2 + 16, -1,
                      SSA_LINK | SSA_FALLBACK | SSA_GLYPHS, -1, nullptr,
                      nullptr, nullptr, nullptr, nullptr, &analysis);
  End();
  ScriptStringFree(&analysis);
  SelectObject(dc, old_font);
  ReleaseDC(edit, dc);
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
    std::printf(" peak_rss_mb=%.0f",
                static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0);
  }
  std::printf("\n");

  DestroyWindow(window);
  DeleteObject(font);
  return kept == text ? 0 : 1;
}
