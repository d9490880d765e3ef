/*
 * Each wrapper looks up its per-dpi user32 call by name on first use and keeps the pointer, null
 * or not, in a function-local static. Where the call is missing, older calls take over; the
 * window's dpi and the font also fall back when the call fails. SystemDpi supplies both the
 * fallback dpi and the base for scaling the font.
 */
#include "ui/win32/dpi.h"

namespace tolvane::win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL,
                                                       DWORD, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID,
                                                         UINT, UINT);

// A user32 function that older Windows lacks; null where it is missing.
template <typename Function>
Function User32Function(const char* name) {
  // The handle is borrowed, since GetModuleHandleW adds no reference, so there is nothing to free.
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  // Through void(*)(): the one cast between function types that needs no
  // warning.
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int DpiOfWindow(HWND window) {
  static const auto get_dpi_for_window =
      User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (get_dpi_for_window != nullptr && window != nullptr) {
    const UINT dpi = get_dpi_for_window(window);
    // GetDpiForWindow gives 0 for an invalid window, which then gets the system dpi just as a null
    // one does.
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust_for_dpi =
      User32Function<AdjustWindowRectExForDpiFunction>(
          "AdjustWindowRectExForDpi");
  if (adjust_for_dpi != nullptr) {
    return adjust_for_dpi(&rect, style, FALSE, ex_style,
                          static_cast<UINT>(dpi)) != FALSE;
  }
  // On this path `dpi` plays no part: the frame is measured at the system dpi.
  return AdjustWindowRectEx(&rect, style, FALSE, ex_style) != FALSE;
}

bool MessageFontForDpi(LOGFONTW& font, int dpi) {
  static const auto parameters_for_dpi =
      User32Function<SystemParametersInfoForDpiFunction>(
          "SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (parameters_for_dpi != nullptr &&
      parameters_for_dpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                         static_cast<UINT>(dpi))) {
    font = metrics.lfMessageFont;
    return true;
  }
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics,
                             0)) {
    return false;
  }
  font = metrics.lfMessageFont;
  // The height read here is for the system dpi, so it is scaled: -12 at 96 becomes -18 at 144.
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  return true;
}

}  // namespace tolvane::win32
