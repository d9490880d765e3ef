// The window Convert as data: caption, client size and every control with
// its place, size, text, font and tab place. Both front ends build their
// window from this table and repeat none of its numbers.
#ifndef TOLVANE_UI_FORM_H_
#define TOLVANE_UI_FORM_H_

#include <algorithm>
#include <array>
#include <string_view>

namespace tolvane::form {

enum class ControlKind { kLabel, kTextBox, kPushButton };

// A font request. An empty face means the platform's default window font.
struct Font {
  std::string_view face;
  int points = 0;
  bool italic = false;

  constexpr bool IsWindowDefault() const { return face.empty(); }
};

// Every named font is of normal weight in the Chinese GB2312 character set.
inline constexpr int kFontWeight = 400;
inline constexpr int kFontCharset = 134;

inline constexpr std::string_view kSong = "宋体";
inline constexpr std::string_view kLishu = "隶书";

// Places and sizes are twips in the client area, 1/1440 inch.
struct Control {
  std::string_view name;
  ControlKind kind;
  int left;
  int top;
  int width;
  int height;
  std::string_view text;
  Font font;
  int tab_place;
  // For a text box: the label that names it. For a button: what it does,
  // for screen readers. Empty where neither applies.
  std::string_view accessible;

  constexpr bool TakesFocus() const { return kind != ControlKind::kLabel; }
};

inline constexpr std::string_view kWindowName = "Convert";
inline constexpr std::string_view kCaption = "Tolvane工具";
inline constexpr int kClientWidth = 6000;
inline constexpr int kClientHeight = 1740;

// clang-format off
inline constexpr std::array<Control, 8> kControls = {{
    {"Label1",   ControlKind::kLabel,      240,  240,  1935, 375, "增益 in 倍数",     {kLishu, 15, false}, 0, ""},
    {"Text1",    ControlKind::kTextBox,    2160, 240,  2415, 375, "",                 {kSong, 12, false},  1, "Label1"},
    {"convert1", ControlKind::kPushButton, 4680, 240,  1095, 375, "转换",             {},                  5, "把增益倍数转换为dB数"},
    {"Label2",   ControlKind::kLabel,      240,  720,  1815, 255, "增益 in dB",       {kLishu, 15, false}, 2, ""},
    {"Text2",    ControlKind::kTextBox,    2160, 720,  2415, 375, "",                 {kSong, 12, false},  3, "Label2"},
    {"convert2", ControlKind::kPushButton, 4680, 720,  1095, 375, "转换",             {},                  6, "把dB数转换为增益倍数"},
    {"clear",    ControlKind::kPushButton, 4680, 1200, 1095, 375, "清除",             {},                  4, ""},
    {"Label3",   ControlKind::kLabel,      1920, 1320, 2655, 255, "dB = 20·lg(倍数)", {kLishu, 12, true},  7, ""},
}};
// clang-format on

// Twips to device pixels at `dpi`, rounded to the nearest pixel.
constexpr int TwipsToPixels(int twips, int dpi) {
  return (twips * dpi + 720) / 1440;
}

// The control called `name`; a name not in the table is a programming error,
// which stops the build in a constant expression and the program at run
// time (the Win32 window looks its controls up by name).
constexpr const Control& ControlNamed(std::string_view name) {
  for (const Control& control : kControls) {
    if (control.name == name) return control;
  }
  throw "no such control";
}

// All controls sorted by tab place: the order to create them in, so that
// the platform's focus order and z-order follow the tab places.
constexpr std::array<const Control*, kControls.size()> ControlsInTabOrder() {
  std::array<const Control*, kControls.size()> order{};
  for (std::size_t i = 0; i < kControls.size(); ++i) order[i] = &kControls[i];
  std::sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
    return a->tab_place < b->tab_place;
  });
  return order;
}

}  // namespace tolvane::form

#endif  // TOLVANE_UI_FORM_H_
