// Tolvane.exe: the window Convert and its event loop.
#include "ui/front_end.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "ui/win32/convert_window.h"
#include "ui/win32/message_loop.h"

namespace tolvane {

int RunFrontEnd(int /*argc*/, char** /*argv*/) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  const auto window = win32::ConvertWindow::Create(GetModuleHandleW(nullptr));
  if (window == nullptr) return 1;
  window->Show(SW_SHOWDEFAULT);
  return win32::RunMessageLoop(window->handle());
}

}  // namespace tolvane
