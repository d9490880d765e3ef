// The real window: its controls as the form describes them, the keyboard,
// the conversions and the warnings, driven as a user drives them.
#include "ui/win32/convert_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32/shown_window.h"
#include "tests/win32/window_test_support.h"
#include "ui/form.h"
#include "ui/win32/dpi.h"
#include "ui/win32/utf16.h"

namespace tolvane::win32 {
namespace {

using testing::BoxCatcher;
using testing::CaughtBox;
using testing::ClassOf;
using testing::PressKey;
using testing::PumpMessages;
using testing::WindowText;

RECT RectInClient(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // A null source window means screen coordinates. The RECT is passed as its two corner points,
  // hence the count of 2.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect),
                  2);
  return rect;
}

// Copies the font's description; the handle still belongs to the window. A control with no font
// set fails the test and gives a zeroed description.
LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  const auto handle =
      reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  EXPECT_NE(handle, nullptr);
  if (handle != nullptr) GetObjectW(handle, sizeof(font), &font);
  return font;
}

std::wstring Wide(std::string_view text) { return Utf16(text); }

// A 32-bit picture to draw into and read back, top row first.
class Picture {
 public:
  // The bitmap's pixels lie in memory that bits_ points to, so drawing done through dc() can be
  // read back without a further copy.
  Picture(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory. Rows of 32-bit pixels need no padding,
    // so At can index with y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // The DC's former bitmap is kept to be put back in the destructor, because a bitmap still
    // selected into a DC cannot be deleted.
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would delete the same DC and bitmap a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  DWORD At(int x, int y) const {
    // GDI may hold drawing calls back in a batch; without the flush the memory could still lack
    // the last of them.
    GdiFlush();
    // The mask drops the unused top byte, which drawing may leave at differing values and which
    // would spoil comparisons.
    return static_cast<const DWORD*>(bits_)[y * width_ + x] & 0xFFFFFF;
  }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  void* bits_ = nullptr;
};

class ConvertWindowTest : public testing::ShownWindowTest {
 protected:
  // The name of the control `child`, for readable failures.
  std::string NameOf(HWND child) const {
    for (const form::Control& control : form::kControls) {
      if (Child(control.name) == child) return std::string(control.name);
    }
    return child == nullptr ? "(nothing)" : "(another window)";
  }

  void SetTexts(const std::wstring& text1, const std::wstring& text2) const {
    SetWindowTextW(Child("Text1"), text1.c_str());
    SetWindowTextW(Child("Text2"), text2.c_str());
  }

  // A number as the window writes it in this user's regional format.
  std::wstring Localised(std::wstring number) const {
    // With a comma as separator L"6.02" becomes L"6,02"; a number without a point, such as L"40",
    // stays as it is.
    const std::wstring separator = Wide(window_->DecimalSeparator());
    const std::size_t point = number.find(L'.');
    if (point != std::wstring::npos) number.replace(point, 1, separator);
    return number;
  }

  // Sends what Windows sends when the window moves to a screen of `dpi`,
  // and gives the frame it suggested.
  RECT MoveToDpi(int dpi) const {
    // Starts from the client area wanted at this dpi; the call below then widens it by border and
    // caption, so the frame's corner ends up above and to the left of (50, 60).
    RECT suggested{50, 60, 50 + form::TwipsToPixels(form::kClientWidth, dpi),
                   60 + form::TwipsToPixels(form::kClientHeight, dpi)};
    EXPECT_TRUE(AdjustWindowRectForDpi(suggested, ConvertWindow::kStyle,
                                       ConvertWindow::kExStyle, dpi));
    // Both halves of wParam carry the dpi, for x and for y, and lParam the suggested frame.
    // SendMessageW returns once the window has handled it, so the new layout can be checked
    // straight away.
    SendMessageW(handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    return suggested;
  }

  // Every control where the form puts it at `dpi`, in its font.
  void ExpectLayoutAt(int dpi) const {
    LOGFONTW message_font{};
    // In a helper a failed ASSERT leaves the helper only; the calling test goes on.
    ASSERT_TRUE(MessageFontForDpi(message_font, dpi));
    for (const form::Control& control : form::kControls) {
      SCOPED_TRACE(std::string(control.name) + " at " + std::to_string(dpi) +
                   " dpi");
      const RECT rect = RectInClient(Child(control.name));
      EXPECT_EQ(rect.left, form::TwipsToPixels(control.left, dpi));
      EXPECT_EQ(rect.top, form::TwipsToPixels(control.top, dpi));
      // Sizes are converted on their own, not as the difference of two converted edges. The two
      // can differ by a pixel: at 144 dpi a left edge and a width of 15 twips each give 2, but the
      // right edge at 30 gives 3.
      EXPECT_EQ(rect.right - rect.left,
                form::TwipsToPixels(control.width, dpi));
      EXPECT_EQ(rect.bottom - rect.top,
                form::TwipsToPixels(control.height, dpi));

      const LOGFONTW font = FontOf(Child(control.name));
      // A control without a font of its own gets the system's message font for this dpi, so it is
      // compared with that and not with fixed numbers.
      if (control.font.IsWindowDefault()) {
        EXPECT_EQ(std::wstring(font.lfFaceName),
                  std::wstring(message_font.lfFaceName));
        EXPECT_EQ(font.lfHeight, message_font.lfHeight);
      } else {
        EXPECT_EQ(std::wstring(font.lfFaceName), Wide(control.font.face));
        // A negative height asks for the height of the characters without the internal leading. A
        // font of 15 points gives -20 at 96 dpi and -30 at 144.
        EXPECT_EQ(font.lfHeight, -MulDiv(control.font.points, dpi, 72));
        EXPECT_EQ(font.lfWeight, form::kFontWeight);
        EXPECT_EQ(font.lfItalic != 0, control.font.italic);
        EXPECT_EQ(font.lfCharSet, form::kFontCharset);
        EXPECT_FALSE(font.lfUnderline);
        EXPECT_FALSE(font.lfStrikeOut);
      }
    }
  }
};

TEST_F(ConvertWindowTest, IsAFixedWindowWithCaptionIconAndCloseButton) {
  const LONG_PTR style = GetWindowLongPtrW(handle(), GWL_STYLE);
  // WS_CAPTION consists of two bits, so the whole mask is compared; a test for nonzero would
  // accept a bare border.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(ClassOf(handle()), L"Convert");
  EXPECT_EQ(WindowText(handle()), L"Tolvane\u5de5\u5177");

  RECT client{};
  GetClientRect(handle(), &client);
  const int dpi = window_->dpi();
  EXPECT_EQ(client.right, form::TwipsToPixels(form::kClientWidth, dpi));
  EXPECT_EQ(client.bottom, form::TwipsToPixels(form::kClientHeight, dpi));
  // The checks above use the form's own constants on both sides; the literal sizes, valid at 96
  // dpi, pin those constants down.
  if (dpi == USER_DEFAULT_SCREEN_DPI) {
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 116);
  }

  // Centred on the work area, to the pixel that halving leaves over.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(
      MonitorFromWindow(handle(), MONITOR_DEFAULTTOPRIMARY), &monitor));
  RECT frame{};
  GetWindowRect(handle(), &frame);
  const RECT& work = monitor.rcWork;
  // The gaps on opposite sides may differ by one when the rest is odd: a frame 410 wide in a work
  // area of 1921 leaves 1511, split into 755 and 756.
  EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);

  // The class's icons are the resource's icon group, at the system's sizes.
  const auto big_icon =
      reinterpret_cast<HICON>(GetClassLongPtrW(handle(), GCLP_HICON));
  const auto small_icon =
      reinterpret_cast<HICON>(GetClassLongPtrW(handle(), GCLP_HICONSM));
  // LR_SHARED gives the same handle again for the same resource and size, so comparing handles is
  // enough. A shared icon must not be destroyed, and the test does not do so.
  EXPECT_EQ(big_icon, LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                 IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                 GetSystemMetrics(SM_CYICON), LR_SHARED));
  for (const auto& [icon, size] :
       {std::pair{big_icon, GetSystemMetrics(SM_CXICON)},
        std::pair{small_icon, GetSystemMetrics(SM_CXSMICON)}}) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    // GetIconInfo makes new bitmaps for the caller, who has to delete them; the icon itself is
    // unaffected.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

TEST_F(ConvertWindowTest, ControlsAreWhereTheFormPutsThemInTheirFonts) {
  ExpectLayoutAt(window_->dpi());
}

TEST_F(ConvertWindowTest, ControlsAreOfTheirKindWithTheirTexts) {
  for (const form::Control& control : form::kControls) {
    SCOPED_TRACE(std::string(control.name));
    const HWND child = Child(control.name);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(child, GWL_EXSTYLE);
    EXPECT_EQ(WindowText(child), Wide(control.text));
    EXPECT_EQ((style & WS_TABSTOP) != 0, control.TakesFocus());
    // Dialog keyboard handling turns Enter and Escape into these two ids, so a control that had
    // one of them could be pressed by the key.
    EXPECT_NE(GetDlgCtrlID(child), IDOK);
    EXPECT_NE(GetDlgCtrlID(child), IDCANCEL);
    switch (control.kind) {
      case form::ControlKind::kLabel:
        EXPECT_EQ(ClassOf(child), L"Static");
        // SS_LEFT is zero and cannot be tested as a bit; the type bits are masked out and compared
        // as a number.
        EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
        // No access key, no border, and clicks fall through to the window.
        EXPECT_NE(style & SS_NOPREFIX, 0);
        EXPECT_EQ(style & (WS_BORDER | SS_NOTIFY | SS_SUNKEN), 0);
        EXPECT_EQ(ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0);
        break;
      case form::ControlKind::kTextBox:
        EXPECT_EQ(ClassOf(child), L"Edit");
        EXPECT_EQ(style & (ES_MULTILINE | ES_PASSWORD | ES_CENTER | ES_RIGHT |
                           ES_READONLY | ES_NUMBER),
                  0);
        EXPECT_NE(style & ES_AUTOHSCROLL, 0);
        EXPECT_NE(ex_style & WS_EX_CLIENTEDGE, 0);
        EXPECT_EQ(SendMessageW(child, EM_GETPASSWORDCHAR, 0, 0), 0);
        // The largest limit a single-line edit control takes. With the default limit a long paste,
        // such as the 100000 characters tested below, would be cut off.
        EXPECT_GE(SendMessageW(child, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
        break;
      case form::ControlKind::kPushButton:
        EXPECT_EQ(ClassOf(child), L"Button");
        // Neither the default button nor one that would become it.
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
        // Dialog code asks a button in this way whether it is the default one, so the answer has
        // to agree with the style.
        EXPECT_EQ(SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
                  0);
        break;
    }
  }
}

TEST_F(ConvertWindowTest, LabelsLetTheWindowShowThrough) {
  const HDC dc = CreateCompatibleDC(nullptr);
  for (const form::Control& control : form::kControls) {
    if (control.kind != form::ControlKind::kLabel) continue;
    SCOPED_TRACE(std::string(control.name));
    // Set afresh for each label, so that TRANSPARENT afterwards can only come from the window's
    // answer to this message.
    SetBkMode(dc, OPAQUE);
    // A label's parent is asked in this way for the colours before the label paints. It returns
    // the brush for the background; a hollow one paints nothing and leaves the window's surface in
    // place.
    const LRESULT brush =
        SendMessageW(handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(Child(control.name)));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH)));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  }
  DeleteDC(dc);
}

TEST_F(ConvertWindowTest, LabelsShowTheirTextWholeAndCentredInTheirRows) {
  // Each label as the screen shows it, against its text drawn with no clip
  // into a taller picture, centred on the same middle. The label has to show
  // exactly that, and every character whose strokes are no taller than the
  // row has to keep them all. (A 15-point character of the label font can
  // be taller than its 12.75-point row: it loses the least it can.)
  for (int dpi : {USER_DEFAULT_SCREEN_DPI, 144, 192}) {
    MoveToDpi(dpi);
    // The pixels are read from the screen below, so everything has to be repainted at the new size
    // first, without waiting for ordinary paint messages.
    RedrawWindow(handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    for (const form::Control& control : form::kControls) {
      if (control.kind != form::ControlKind::kLabel) continue;
      SCOPED_TRACE(std::string(control.name) + " at " + std::to_string(dpi) +
                   " dpi");
      const HWND label = Child(control.name);
      // This style centres the label's text vertically in its row, which the drawing below
      // imitates with DT_VCENTER.
      EXPECT_NE(GetWindowLongPtrW(label, GWL_STYLE) & SS_CENTERIMAGE, 0);
      EXPECT_EQ(GetWindowLongPtrW(label, GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
      RECT row{};
      GetClientRect(label, &row);
      const int width = row.right;
      const int height = row.bottom;
      const auto font =
          reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));

      Picture shown(width, height);
      const HDC screen = GetDC(label);
      // Copies what the screen shows in the label's area, including parts of other controls that
      // lie over it.
      BitBlt(shown.dc(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
      ReleaseDC(label, screen);

      const int margin = height;
      const auto draw_whole = [&](const std::wstring& text) {
        auto picture = std::make_unique<Picture>(width, height + 2 * margin);
        const RECT all{0, 0, picture->width(), picture->height()};
        FillRect(picture->dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
        SelectObject(picture->dc(), font);
        SetTextColor(picture->dc(), GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(picture->dc(), TRANSPARENT);
        RECT centred{0, margin, width, margin + height};
        // DT_NOPREFIX matches the label's SS_NOPREFIX, and DT_NOCLIP lets strokes run beyond the
        // rectangle into the margins.
        DrawTextW(
            picture->dc(), text.c_str(), -1, &centred,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
        return picture;
      };
      const std::wstring text = Wide(control.text);
      const auto whole = draw_whole(text);
      // The top left corner lies in the margin, away from the text's row, and so gives the plain
      // background.
      const DWORD background = whole->At(0, 0);

      // Where another control lies over the label, the screen shows that.
      std::vector<RECT> covered;
      for (const form::Control& other : form::kControls) {
        if (other.name == control.name) continue;
        RECT rect{};
        GetWindowRect(Child(other.name), &rect);
        // From screen coordinates to the label's own, in which the pixels below are counted.
        MapWindowPoints(nullptr, label, reinterpret_cast<POINT*>(&rect), 2);
        covered.push_back(rect);
      }
      int differing = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const POINT point{x, y};
          bool hidden = false;
          for (const RECT& rect : covered) hidden |= PtInRect(&rect, point);
          if (hidden) continue;
          // Only ink against background is compared, not the exact shade. Line y of the label
          // corresponds to line y + margin of the drawn picture.
          const bool ink_shown = shown.At(x, y) != background;
          const bool ink_drawn = whole->At(x, y + margin) != background;
          differing += ink_shown != ink_drawn;
        }
      }
      EXPECT_EQ(differing, 0)
          << "pixels where the label differs from its text drawn centred";

      // A stroke: darker than halfway to the text's colour. The paler edge
      // that smoothing adds around it may fall outside the row.
      const int text_grey = GetGValue(GetSysColor(COLOR_WINDOWTEXT));
      // With a background of 240 and black text the limit is (240 + 0) / 2 = 120: a pixel of 100
      // belongs to a stroke, one of 150 to the smoothed edge.
      const int stroke_below = (GetGValue(background) + text_grey) / 2;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L' ') continue;
        // Drawing the text up to and including the character, and again without it, leaves the
        // character at its true place in the line. For the first character the second picture is
        // empty.
        const auto character = draw_whole(text.substr(0, i + 1));
        const auto before = draw_whole(text.substr(0, i));
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < character->height(); ++y) {
          for (int x = 0; x < width; ++x) {
            // Only this character's own pixels: what the text up to it
            // adds to the text before it.
            const DWORD pixel = character->At(x, y);
            if (pixel == before->At(x, y) ||
                static_cast<int>(GetGValue(pixel)) >= stroke_below) {
              continue;
            }
            // Lines are visited from the top down, so the first hit is the upper end, and the last
            // one to be stored is the lower end.
            if (top < 0) top = y;
            bottom = y;
          }
        }
        // Passes over a character that has no stroke pixels of its own, and one taller than the
        // row, which cannot fit whole.
        if (top < 0 || bottom - top + 1 > height) continue;
        SCOPED_TRACE("character " + std::to_string(i) + " of " + Utf8(text));
        EXPECT_GE(top, margin) << "cut at the top";
        EXPECT_LT(bottom, margin + height) << "cut at the bottom";
      }
    }
  }
}

TEST_F(ConvertWindowTest, BoxesDrawTheirTextSolidly) {
  // A result as the boxes show it: its strokes have to reach the text's
  // colour, not stay a pale grey as a face of hairlines leaves them.
  const std::wstring result = L"6.02059991327962";
  for (const char* name : {"Text1", "Text2"}) {
    SCOPED_TRACE(name);
    const HWND box = Child(name);
    SetWindowTextW(box, result.c_str());
    // With the focus elsewhere the box shows neither caret nor selection, whose colours would be
    // counted as strokes.
    SetFocus(Child("clear"));
    RedrawWindow(box, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    RECT client{};
    GetClientRect(box, &client);
    Picture shown(client.right, client.bottom);
    const HDC screen = GetDC(box);
    BitBlt(shown.dc(), 0, 0, client.right, client.bottom, screen, 0, 0,
           SRCCOPY);
    ReleaseDC(box, screen);

    const int text_grey = GetGValue(GetSysColor(COLOR_WINDOWTEXT));
    const int background_grey = GetGValue(GetSysColor(COLOR_WINDOW));
    // Pixels at least three quarters of the way to the text's colour.
    const int solid_below = text_grey + (background_grey - text_grey) / 4;
    int darkest = 255;
    int solid = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const int grey = GetGValue(shown.At(x, y));
        // Kept for the failure message alone; it tells a face that is too pale from one with too
        // few strokes.
        darkest = std::min(darkest, grey);
        solid += grey < solid_below;
      }
    }
    // Each of the 16 characters has a stroke or two of solid pixels.
    EXPECT_GE(solid, static_cast<int>(result.size()) * 4)
        << "darkest grey " << darkest << " of the text's " << text_grey;
    SetWindowTextW(box, L"");
  }
}

TEST_F(ConvertWindowTest, StartsWithTheCaretInTheEmptyText1) {
  EXPECT_EQ(NameOf(GetFocus()), "Text1");
  EXPECT_EQ(window_->Text(Box::kText1), "");
  EXPECT_EQ(window_->Text(Box::kText2), "");
}

TEST_F(ConvertWindowTest, TabAndShiftTabCycleThroughTheFocusableControls) {
  // The expected sequences start from here; with another control focused, each step would be
  // reported as wrong.
  ASSERT_EQ(NameOf(GetFocus()), "Text1");
  // The fifth press returns to Text1, so the step from the last control to the first is covered,
  // here and in the other direction.
  for (const char* next : {"Text2", "clear", "convert1", "convert2", "Text1"}) {
    PressKey(handle(), VK_TAB);
    EXPECT_EQ(NameOf(GetFocus()), next) << "after Tab";
  }
  for (const char* next : {"convert2", "convert1", "clear", "Text2", "Text1"}) {
    PressKey(handle(), VK_TAB, /*shift=*/true);
    EXPECT_EQ(NameOf(GetFocus()), next) << "after Shift+Tab";
  }
}

TEST_F(ConvertWindowTest, EnterAndEscapeInABoxPressNoButton) {
  // Each case would change a box or open a warning if a key pressed the
  // row's button.
  struct Case {
    const char* box;
    std::wstring text1, text2;
  };
  // Lives through all the cases, so a single box opened by any of the keys shows up in the check
  // at the end.
  BoxCatcher catcher;
  for (const Case& c :
       {Case{"Text1", L"2", L""}, Case{"Text1", L"", L"5"},
        Case{"Text2", L"", L"7000"}, Case{"Text2", L"", L"6"}}) {
    SCOPED_TRACE(c.box);
    SetTexts(c.text1, c.text2);
    SetFocus(Child(c.box));
    Pump();
    for (WORD key : {VK_RETURN, VK_ESCAPE}) {
      PressKey(handle(), key);
      // If Escape closed the window, the lines below would work on controls that no longer exist,
      // so the test stops here.
      ASSERT_TRUE(IsWindow(handle()));
      EXPECT_TRUE(IsWindowVisible(handle()));
      EXPECT_EQ(NameOf(GetFocus()), c.box);
    }
    // Checked after both keys: a conversion would have filled a box, and clearing would have
    // emptied one.
    EXPECT_EQ(WindowText(Child("Text1")), c.text1);
    EXPECT_EQ(WindowText(Child("Text2")), c.text2);
  }
  EXPECT_TRUE(catcher.boxes().empty());
}

TEST_F(ConvertWindowTest, FocusSelectsTheWholeTextOfABox) {
  for (const char* name : {"Text1", "Text2"}) {
    SCOPED_TRACE(name);
    const HWND box = Child(name);
    SetWindowTextW(box, L"12.5");
    SetFocus(Child("clear"));
    // Leaves just the second character selected, so a selection of the whole text afterwards must
    // come from the focus change.
    SendMessageW(box, EM_SETSEL, 1, 2);
    // Straight to the box, not by Tab, which selects all by itself.
    SetFocus(box);
    Pump();
    // Start values that differ from both expected results, so a message that writes nothing cannot
    // pass.
    DWORD start = 99;
    DWORD end = 99;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The end is the position after the last selected character: the four characters of "12.5"
    // give 0 to 4.
    EXPECT_EQ(end, 4u);
  }
}

TEST_F(ConvertWindowTest, EachButtonConvertsIntoTheOtherBox) {
  struct Case {
    const char* button;
    std::wstring text1, text2;  // before the click
    std::wstring want1, want2;  // after it
  };
  // Reading stops at the first character that is not part of a number: "12abc" counts as 12, which
  // gives 21.58, and "abc" as 0, which gives 10^0 = 1. The upper limit 6000 itself is accepted and
  // gives 10^300.
  for (const Case& c : {
           Case{"convert1", L"2", L"typed", L"2", L"6.02059991327962"},
           Case{"convert1", L"100", L"", L"100", L"40"},
           Case{"convert1", L"12abc", L"", L"12abc", L"21.5836249209525"},
           Case{"convert2", L"typed", L"6", L"1.99526231496888", L"6"},
           Case{"convert2", L"", L"6000", L"1E+300", L"6000"},
           Case{"convert2", L"", L"abc", L"1", L"abc"},
       }) {
    SCOPED_TRACE(std::string(c.button) + " with " + Utf8(c.text1) + " | " +
                 Utf8(c.text2));
    // Set up before the click: should a warning open, SendMessageW would not return until somebody
    // dismissed it.
    BoxCatcher catcher;
    SetTexts(c.text1, c.text2);
    SendMessageW(Child(c.button), BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(catcher.boxes().empty());
    EXPECT_EQ(WindowText(Child("Text1")), Localised(c.want1));
    EXPECT_EQ(WindowText(Child("Text2")), Localised(c.want2));
    // A click moves the focus to the button, as it does for a user.
    EXPECT_EQ(NameOf(GetFocus()), c.button);
  }
}

TEST_F(ConvertWindowTest, RefusedInputShowsItsWarningAndChangesNothing) {
  struct Case {
    const char* button;
    std::wstring text1, text2;
    std::wstring message;
  };
  // Two blanks are not an empty box: they are read as the number 0 and bring the same message as
  // "0", not the request for input.
  for (const Case& c : {
           Case{"convert1", L"", L"old",
                L"\u8bf7\u5148\u8f93\u5165\u589e"
                L"\u76ca\u500d\u6570\uff01"},
           Case{"convert1", L"0", L"old",
                L"\u589e\u76ca\u500d\u6570\u4e0d"
                L"\u80fd\u4e3a0\uff01"},
           Case{"convert1", L"  ", L"old",
                L"\u589e\u76ca\u500d\u6570\u4e0d"
                L"\u80fd\u4e3a0\uff01"},
           Case{"convert2", L"old", L"",
                L"\u8bf7\u5148\u8f93\u5165dB"
                L"\u6570\uff01"},
           Case{"convert2", L"old", L"7000",
                L"\u8d85\u8fc7\u4e0a\u9650"
                L"6000dB\uff01"},
       }) {
    SCOPED_TRACE(std::string(c.button) + " with " + Utf8(c.text1) + " | " +
                 Utf8(c.text2));
    SetTexts(c.text1, c.text2);
    std::vector<CaughtBox> boxes;
    {
      // The message box runs its own loop inside the click, where the catcher records and
      // dismisses it; only then does SendMessageW return. The boxes are copied out because the
      // catcher ends with this block.
      BoxCatcher catcher;
      SendMessageW(Child(c.button), BM_CLICK, 0, 0);
      boxes = catcher.boxes();
    }
    // Fatal, as the lines below read the first box.
    ASSERT_EQ(boxes.size(), 1u);
    const CaughtBox& box = boxes.front();
    EXPECT_EQ(box.title, L"\u8b66\u544a");
    EXPECT_EQ(box.texts, std::vector<std::wstring>{c.message});
    EXPECT_TRUE(box.information_icon);
    EXPECT_EQ(box.button_ids, std::vector<int>{IDOK});
    // Modal, owned by the window, which takes no input meanwhile.
    EXPECT_EQ(box.owner, handle());
    // Recorded while the box was open; the check further down wants the window enabled again once
    // it has gone.
    EXPECT_FALSE(box.owner_enabled);

    Pump();
    EXPECT_TRUE(IsWindowEnabled(handle()));
    EXPECT_EQ(WindowText(Child("Text1")), c.text1);
    EXPECT_EQ(WindowText(Child("Text2")), c.text2);
    EXPECT_EQ(NameOf(GetFocus()), c.button);
  }
}

TEST_F(ConvertWindowTest, ClearEmptiesBothBoxesAndAsksNothing) {
  SetTexts(L"2", L"6.02059991327962");
  BoxCatcher catcher;
  SendMessageW(Child("clear"), BM_CLICK, 0, 0);
  Pump();
  EXPECT_TRUE(catcher.boxes().empty());
  EXPECT_EQ(WindowText(Child("Text1")), L"");
  EXPECT_EQ(WindowText(Child("Text2")), L"");
  EXPECT_EQ(NameOf(GetFocus()), "clear");

  // Asks the conversions as well: each has to find its box empty and warn, in the order of the
  // clicks.
  SendMessageW(Child("convert1"), BM_CLICK, 0, 0);
  SendMessageW(Child("convert2"), BM_CLICK, 0, 0);
  ASSERT_EQ(catcher.boxes().size(), 2u);
  EXPECT_EQ(catcher.boxes()[0].texts.at(0),
            L"\u8bf7\u5148\u8f93\u5165\u589e\u76ca\u500d\u6570\uff01");
  EXPECT_EQ(catcher.boxes()[1].texts.at(0),
            L"\u8bf7\u5148\u8f93\u5165dB\u6570\uff01");
}

TEST_F(ConvertWindowTest, APasted100000CharacterNumberIsKeptWholeAndConverts) {
  // 2.000…0: every character has to be read for the value.
  const std::wstring text = L"2." + std::wstring(99998, L'0');
  ASSERT_TRUE(testing::PutOnClipboard(handle(), text));

  // A paste obeys the edit control's text limit, which SetWindowTextW does not, so only this way
  // shows that the limit was raised.
  SendMessageW(Child("Text1"), WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowTextLengthW(Child("Text1")), 100000);
  // Compares the whole text, since the length alone would not show a changed character.
  EXPECT_EQ(window_->Text(Box::kText1), Utf8(text));

  SendMessageW(Child("convert1"), BM_CLICK, 0, 0);
  EXPECT_EQ(WindowText(Child("Text2")), Localised(L"6.02059991327962"));
  EXPECT_EQ(WindowText(Child("Text1")), text);
}

TEST_F(ConvertWindowTest, ADenserScreenScalesTheLayoutAndTheFonts) {
  // What Windows sends when the window moves to a screen of another dpi.
  for (int dpi : {144, 192, USER_DEFAULT_SCREEN_DPI}) {
    const RECT suggested = MoveToDpi(dpi);
    EXPECT_EQ(window_->dpi(), dpi);
    RECT frame{};
    GetWindowRect(handle(), &frame);
    // Windows picks the suggested frame to suit the new screen, so the window has to take it over
    // exactly, position included.
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
    EXPECT_EQ(frame.bottom - frame.top, suggested.bottom - suggested.top);
    ExpectLayoutAt(dpi);
  }
}

TEST_F(ConvertWindowTest, ClosingTheWindowEndsTheEventLoopAndAsksNothing) {
  BoxCatcher catcher;
  // Kept in a variable because the window object gives null once the window is destroyed.
  const HWND window = handle();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(window_->handle(), nullptr);
  EXPECT_TRUE(catcher.boxes().empty());
  MSG message{};
  // Taking WM_QUIT out of the queue proves that it was posted, and keeps it from ending the
  // message loop of a later test on this thread.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
}

// What screen readers read of a control: its name and description, through
// oleacc, which the test loads itself only once the window has had its
// chance to load it.
struct Readout {
  std::wstring name;
  std::wstring description;
};

// Owns one reference to oleacc.dll for its lifetime. The function is looked up at run time, so the
// test program itself does not bring the library in, which would defeat the check that it is not
// loaded yet.
class ScreenReader {
 public:
  ScreenReader() : oleacc_(LoadLibraryW(L"oleacc.dll")) {
    using Function = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
    if (oleacc_ != nullptr) {
      // The detour through void (*)() avoids the warning that compilers give for a direct cast
      // between unlike function types.
      from_window_ = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
          GetProcAddress(oleacc_, "AccessibleObjectFromWindow")));
    }
  }
  ~ScreenReader() {
    if (oleacc_ != nullptr) FreeLibrary(oleacc_);
  }
  // A copy would release the library a second time.
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Has to be true before Read is called, since Read uses the function pointer without a check of
  // its own.
  bool ok() const { return from_window_ != nullptr; }

  Readout Read(HWND control) const {
    // IID_IAccessible, given here so that nothing links oleacc.
    constexpr GUID kAccessible = {
        0x618736e0,
        0x3c3d,
        0x11cf,
        {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    Readout readout;
    IAccessible* accessible = nullptr;
    if (FAILED(from_window_(control, static_cast<DWORD>(OBJID_CLIENT),
                            kAccessible,
                            reinterpret_cast<void**>(&accessible)))) {
      // A control that gives no accessible object reads as two empty strings, which then fail the
      // comparisons in the test.
      return readout;
    }
    VARIANT self{};
    self.vt = VT_I4;
    // Asks about the control itself and not about one of its children.
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    // The call can succeed with S_FALSE when there is no text, so both the result and the pointer
    // are checked; the field then stays empty.
    if (accessible->get_accName(self, &text) == S_OK && text != nullptr) {
      readout.name = text;
    }
    SysFreeString(text);
    // Without the reset, a second call that leaves the pointer alone would lead to the same string
    // being freed twice.
    text = nullptr;
    if (accessible->get_accDescription(self, &text) == S_OK &&
        text != nullptr) {
      readout.description = text;
    }
    SysFreeString(text);
    accessible->Release();
    return readout;
  }

 private:
  HMODULE oleacc_;
  HRESULT(WINAPI* from_window_)(HWND, DWORD, REFIID, void**) = nullptr;
};

// Makes its own window, so that it can look at the state between Show and the first handling of
// messages.
TEST(ConvertWindowAccessibilityTest, ButtonsAreDescribedAfterTheFirstFrame) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const auto window = ConvertWindow::Create(GetModuleHandleW(nullptr));
  ASSERT_NE(window, nullptr);
  window->Show(SW_SHOWNORMAL);
  // Shown and drawn, yet neither COM's annotation service nor oleacc has
  // been asked for.
  EXPECT_EQ(window->descriptions_result(), S_FALSE);
  // GetModuleHandleW finds a library only if it is loaded already, so the question does not change
  // the answer.
  EXPECT_EQ(GetModuleHandleW(L"oleacc.dll"), nullptr);
  // The descriptions are set while messages are handled, after the first frame, so the queue has
  // to be emptied before looking again.
  PumpMessages(window->handle());
  const HRESULT described = window->descriptions_result();
  EXPECT_NE(described, S_FALSE) << "the descriptions were never set";

  // Created only now, because it loads oleacc.dll itself and would upset the check above.
  ScreenReader reader;
  ASSERT_TRUE(reader.ok());
  for (const form::Control& control : form::kControls) {
    SCOPED_TRACE(std::string(control.name));
    const Readout readout = reader.Read(window->Control(control.name));
    // For a text box, `accessible` names the label that gives it its name; for a button it is the
    // description itself.
    switch (control.kind) {
      case form::ControlKind::kTextBox:
        // Named after the label before it.
        EXPECT_EQ(readout.name,
                  Wide(form::ControlNamed(control.accessible).text));
        break;
      case form::ControlKind::kPushButton:
        EXPECT_EQ(readout.name, Wide(control.text));
        // Wine 8 has the service, which annotates nothing (E_NOTIMPL).
        if (described == S_OK) {
          EXPECT_EQ(readout.description, Wide(control.accessible));
        } else {
          // These two failures mean that the annotation service does nothing or is not registered;
          // any other result is an error in setting the descriptions.
          EXPECT_TRUE(described == E_NOTIMPL ||
                      described == REGDB_E_CLASSNOTREG)
              << std::hex << described;
        }
        break;
      case form::ControlKind::kLabel:
        break;
    }
  }
}

}  // namespace
}  // namespace tolvane::win32
