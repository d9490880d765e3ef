#include "ui/win32/convert_window.h"

#include <commctrl.h>

#include "ui/handlers.h"
#include "ui/win32/dpi.h"
#include "ui/win32/resource.h"
#include "ui/win32/utf16.h"

namespace tolvane::win32 {
namespace {

const std::wstring& ClassName() {
  static const std::wstring name = Utf16(form::kWindowName);
  return name;
}

bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, ClassName().c_str(), &existing)) return true;

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = ClassName().c_str();
  // Both live as long as the class, that is the program. Only the big one
  // can be shared: the shared copy of a resource keeps the size it was
  // first loaded at.
  window_class.hIcon = static_cast<HICON>(LoadImageW(
      instance, MAKEINTRESOURCEW(TOLVANE_ICON_GROUP), IMAGE_ICON,
      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
  window_class.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(TOLVANE_ICON_GROUP), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                 LR_DEFAULTCOLOR));
  return RegisterClassExW(&window_class) != 0;
}

struct ChildClass {
  const wchar_t* name;
  DWORD style;
  DWORD ex_style;
};

ChildClass ClassFor(form::ControlKind kind) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case form::ControlKind::kLabel:
      // One line, centred in its height: a 15-point label is taller than
      // its 17-pixel row, and drawn from the top it would lose its bottom.
      return {WC_STATICW, kChild | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case form::ControlKind::kTextBox:
      return {WC_EDITW, kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
              WS_EX_CLIENTEDGE};
    case form::ControlKind::kPushButton:
      return {WC_BUTTONW, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
  }
  return {WC_STATICW, kChild, 0};
}

std::size_t IndexOf(const form::Control& control) {
  return static_cast<std::size_t>(&control - form::kControls.data());
}

}  // namespace

std::unique_ptr<ConvertWindow> ConvertWindow::Create(HINSTANCE instance) {
  if (!RegisterWindowClass(instance, &ConvertWindow::WindowProcedure)) {
    return nullptr;
  }
  std::unique_ptr<ConvertWindow> window(new ConvertWindow(instance));
  const HWND created = CreateWindowExW(
      kExStyle, ClassName().c_str(), Utf16(form::kCaption).c_str(), kStyle,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
      nullptr, instance, window.get());
  if (created == nullptr) return nullptr;
  return window;
}

ConvertWindow::~ConvertWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void ConvertWindow::Show(int show_command) {
  RECT frame{0, 0, form::TwipsToPixels(form::kClientWidth, dpi_),
             form::TwipsToPixels(form::kClientHeight, dpi_)};
  AdjustWindowRectForDpi(frame, kStyle, kExStyle, dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;

  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY),
                      &monitor)) {
    work = monitor.rcWork;
  }
  SetWindowPos(window_, nullptr,
               work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // This is all Windows needs to give the window the keyboard. Under Wine
  // with IceWM it also takes a prefix that turns off Wine's WM_TAKE_FOCUS
  // (UseTakeFocus=N): without it Wine's own notepad opens without the
  // keyboard just the same.
  ShowWindow(window_, show_command);
  UpdateWindow(window_);
  // COM and oleacc cost the first frame nothing this way.
  if (!describe_posted_) {
    describe_posted_ = PostMessageW(window_, kDescribeMessage, 0, 0) != FALSE;
  }
}

HWND ConvertWindow::Control(std::string_view name) const {
  return controls_[IndexOf(form::ControlNamed(name))];
}

std::string ConvertWindow::Text(Box box) const {
  const HWND edit = BoxControl(box);
  const int length = GetWindowTextLengthW(edit);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Utf8(text);
}

void ConvertWindow::SetText(Box box, std::string_view text) {
  SetWindowTextW(BoxControl(box), Utf16(text).c_str());
}

void ConvertWindow::SelectAll(Box box) {
  SendMessageW(BoxControl(box), EM_SETSEL, 0, -1);
}

void ConvertWindow::ShowWarning(std::string_view title,
                                std::string_view message) {
  // Disabling the owner for the box may take the focus away from the
  // clicked button; it goes back there once the box is closed.
  const HWND focus = GetFocus();
  MessageBoxW(window_, Utf16(message).c_str(), Utf16(title).c_str(),
              MB_OK | MB_ICONINFORMATION);
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
}

std::string ConvertWindow::DecimalSeparator() const {
  wchar_t separator[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                      static_cast<int>(std::size(separator))) <= 1) {
    return ".";
  }
  return Utf8(separator);
}

LRESULT CALLBACK ConvertWindow::WindowProcedure(HWND window, UINT message,
                                                WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<ConvertWindow*>(
      GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    self = static_cast<ConvertWindow*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->HandleMessage(message, wparam, lparam);
}

LRESULT ConvertWindow::HandleMessage(UINT message, WPARAM wparam,
                                     LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnControlColourStatic(wparam, lparam);
    case WM_ACTIVATE:
      OnActivate(wparam);
      break;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case kDescribeMessage:
      OnDescribe();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy();
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

bool ConvertWindow::OnCreate() {
  dpi_ = DpiOfWindow(window_);
  fonts_ = std::make_unique<FormFonts>(dpi_);
  // Created in tab order: Windows keeps siblings in creation order, and
  // Tab walks that order.
  for (const form::Control* control : form::ControlsInTabOrder()) {
    const std::size_t index = IndexOf(*control);
    const ChildClass child_class = ClassFor(control->kind);
    const HWND child = CreateWindowExW(
        child_class.ex_style, child_class.name, Utf16(control->text).c_str(),
        child_class.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(
            static_cast<INT_PTR>(kFirstControlId + static_cast<int>(index))),
        instance_, nullptr);
    if (child == nullptr) return false;
    controls_[index] = child;
    // Without this an edit control stops at 30,000 characters.
    if (control->kind == form::ControlKind::kTextBox) {
      SendMessageW(child, EM_SETLIMITTEXT, 0, 0);
    }
  }
  focus_ = Control("Text1");
  LayOut();
  return true;
}

void ConvertWindow::OnCommand(int id, int code) {
  // IDOK and IDCANCEL come from Enter and Esc through IsDialogMessage; no
  // button is the default or the cancel button, so both do nothing.
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(form::kControls.size())) return;
  const std::string_view name =
      form::kControls[static_cast<std::size_t>(index)].name;
  if (code == BN_CLICKED) {
    if (name == "convert1") Convert1Click(*this);
    if (name == "convert2") Convert2Click(*this);
    if (name == "clear") ClearClick(*this);
  } else if (code == EN_SETFOCUS) {
    if (name == "Text1") Text1GotFocus(*this);
    if (name == "Text2") Text2GotFocus(*this);
  }
}

LRESULT ConvertWindow::OnControlColourStatic(WPARAM wparam, LPARAM lparam) {
  // The default colours first (the text colour), then no background: the
  // window's own shows through the labels.
  const LRESULT brush =
      DefWindowProcW(window_, WM_CTLCOLORSTATIC, wparam, lparam);
  const auto control = reinterpret_cast<HWND>(lparam);
  for (const form::Control& label : form::kControls) {
    if (label.kind == form::ControlKind::kLabel &&
        controls_[IndexOf(label)] == control) {
      SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
  }
  return brush;
}

void ConvertWindow::OnActivate(WPARAM wparam) {
  // A plain window forgets its focused child when it loses activation;
  // keep it to give the focus back (see OnSetFocus).
  if (LOWORD(wparam) != WA_INACTIVE) return;
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
}

void ConvertWindow::OnSetFocus() {
  if (focus_ != nullptr && IsWindow(focus_)) SetFocus(focus_);
}

void ConvertWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  // The old fonts stay alive until every control has the new ones.
  std::unique_ptr<FormFonts> old_fonts = std::move(fonts_);
  fonts_ = std::make_unique<FormFonts>(dpi_);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top,
               suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut();
}

void ConvertWindow::OnDescribe() {
  if (descriptions_ != nullptr) return;
  descriptions_ = std::make_unique<AccessibleDescriptions>();
  descriptions_result_ = S_OK;
  // The boxes need none: screen readers name them after the label before
  // them in the tab order.
  for (const form::Control& control : form::kControls) {
    if (control.kind != form::ControlKind::kPushButton ||
        control.accessible.empty()) {
      continue;
    }
    const HRESULT set = descriptions_->Describe(controls_[IndexOf(control)],
                                                Utf16(control.accessible));
    if (FAILED(set)) {
      descriptions_result_ = set;
      break;
    }
  }
}

void ConvertWindow::OnDestroy() {
  // While the buttons are still there to take the descriptions back from.
  descriptions_.reset();
  PostQuitMessage(0);
}

void ConvertWindow::OnNcDestroy() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  window_ = nullptr;
  controls_ = {};
  focus_ = nullptr;
  fonts_.reset();
}

void ConvertWindow::LayOut() {
  for (const form::Control& control : form::kControls) {
    const HWND child = controls_[IndexOf(control)];
    MoveWindow(child, form::TwipsToPixels(control.left, dpi_),
               form::TwipsToPixels(control.top, dpi_),
               form::TwipsToPixels(control.width, dpi_),
               form::TwipsToPixels(control.height, dpi_), TRUE);
    SendMessageW(child, WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts_->For(control.font)), TRUE);
  }
}

HWND ConvertWindow::BoxControl(Box box) const {
  return Control(box == Box::kText1 ? "Text1" : "Text2");
}

}  // namespace tolvane::win32
