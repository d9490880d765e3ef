// Descriptions of controls for screen readers, set by Dynamic Annotation
// (IAccPropServices) where the system offers it. COM and oleacc are loaded
// only when the first description is set, so that they cost the window's
// first frame nothing.
#ifndef TOLVANE_UI_WIN32_ACCESSIBLE_DESCRIPTIONS_H_
#define TOLVANE_UI_WIN32_ACCESSIBLE_DESCRIPTIONS_H_

#include <windows.h>

#include <string>
#include <vector>

struct IAccPropServices;

namespace tolvane::win32 {

class AccessibleDescriptions {
 public:
  AccessibleDescriptions() = default;
  // Takes the descriptions back from the controls that are still there.
  ~AccessibleDescriptions();
  AccessibleDescriptions(const AccessibleDescriptions&) = delete;
  AccessibleDescriptions& operator=(const AccessibleDescriptions&) = delete;

  // Gives `control` the description `text`. S_OK once set; otherwise the
  // failure, such as E_NOTIMPL where the service exists but cannot annotate
  // or REGDB_E_CLASSNOTREG where there is none. A failure changes nothing.
  HRESULT Describe(HWND control, const std::wstring& text);

 private:
  // Starts COM and the annotation service on first use.
  HRESULT Start();

  HMODULE ole32_ = nullptr;
  bool started_ = false;
  HRESULT start_result_ = E_FAIL;
  bool uninitialize_ = false;
  IAccPropServices* services_ = nullptr;
  std::vector<HWND> described_;
};

}  // namespace tolvane::win32

#endif  // TOLVANE_UI_WIN32_ACCESSIBLE_DESCRIPTIONS_H_
