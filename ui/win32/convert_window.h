// The window Convert as a Win32 window: built from the form's table, its
// events routed to the shared handlers, and the view those handlers drive.
#ifndef TOLVANE_UI_WIN32_CONVERT_WINDOW_H_
#define TOLVANE_UI_WIN32_CONVERT_WINDOW_H_

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "ui/convert_view.h"
#include "ui/form.h"
#include "ui/win32/accessible_descriptions.h"
#include "ui/win32/form_fonts.h"

namespace tolvane::win32 {

class ConvertWindow final : public ConvertView {
 public:
  // The window's style: a caption and a close button, nothing to resize,
  // minimize or maximize it with.
  static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  static constexpr DWORD kExStyle = 0;
  // Control IDs count from here in the order of the form's table; 1 and 2
  // stay free, since those are what Enter and Esc send.
  static constexpr int kFirstControlId = 100;
  // Posted by Show: set the descriptions after the first frame.
  static constexpr UINT kDescribeMessage = WM_APP;

  // Creates the hidden window with all its controls, its icon taken from
  // `instance`'s resources. Null if Windows refuses the window.
  static std::unique_ptr<ConvertWindow> Create(HINSTANCE instance);

  ~ConvertWindow() override;
  ConvertWindow(const ConvertWindow&) = delete;
  ConvertWindow& operator=(const ConvertWindow&) = delete;

  // Centres the window on its screen's work area and shows it; the focus
  // goes into Text1. Once it is drawn, its buttons get their descriptions
  // for screen readers.
  void Show(int show_command);

  HWND handle() const { return window_; }
  // The child window for the form's control called `name`.
  HWND Control(std::string_view name) const;
  int dpi() const { return dpi_; }
  // How setting the buttons' descriptions went: S_FALSE until it was tried,
  // then S_OK or the system's refusal (which the window ignores).
  HRESULT descriptions_result() const { return descriptions_result_; }

  // ConvertView over the real controls.
  std::string Text(Box box) const override;
  void SetText(Box box, std::string_view text) override;
  void SelectAll(Box box) override;
  void ShowWarning(std::string_view title, std::string_view message) override;
  std::string DecimalSeparator() const override;

 private:
  explicit ConvertWindow(HINSTANCE instance) : instance_(instance) {}

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  bool OnCreate();
  void OnCommand(int id, int code);
  LRESULT OnControlColourStatic(WPARAM wparam, LPARAM lparam);
  void OnActivate(WPARAM wparam);
  void OnSetFocus();
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnDescribe();
  void OnDestroy();
  void OnNcDestroy();

  void LayOut();
  HWND BoxControl(Box box) const;

  HINSTANCE instance_;
  HWND window_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  std::unique_ptr<FormFonts> fonts_;
  // In the order of form::kControls.
  std::array<HWND, form::kControls.size()> controls_{};
  // The control to give the focus back to when the window is active again.
  HWND focus_ = nullptr;
  bool describe_posted_ = false;
  std::unique_ptr<AccessibleDescriptions> descriptions_;
  HRESULT descriptions_result_ = S_FALSE;
};

}  // namespace tolvane::win32

#endif  // TOLVANE_UI_WIN32_CONVERT_WINDOW_H_
