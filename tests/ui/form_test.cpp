/*
 * Checks the form's description as plain data, with no window open: the controls' places and sizes
 * in twips, their conversion to pixels, the tab order, and which controls overlap.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::form {
namespace {

TEST(FormTest, EveryPlaceAndSizeIsWholePixelsAt96Dpi) {
  for (const Control& control : kControls) {
    for (int twips :
         {control.left, control.top, control.width, control.height}) {
      // An inch has 1440 twips, so at 96 dpi a pixel is 1440 / 96 = 15 twips, and a multiple of 15
      // needs no rounding.
      EXPECT_EQ(twips % 15, 0) << control.name;
    }
  }
  EXPECT_EQ(TwipsToPixels(kClientWidth, 96), 400);
  EXPECT_EQ(TwipsToPixels(kClientHeight, 96), 116);
}

TEST(FormTest, TwipsScaleWithDpi) {
  struct Case {
    int twips, dpi, pixels;
  };
  // Pixels are twips * dpi / 1440, rounded to the nearest: 2415 at 144 dpi is 241.5 and gives 242,
  // while 15 at 120 dpi is 1.25 and gives 1.
  for (const Case& c : {Case{2415, 96, 161}, Case{2415, 144, 242},
                        Case{2415, 192, 322}, Case{15, 120, 1}}) {
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels)
        << c.twips << " twips at " << c.dpi << " dpi";
  }
}

TEST(FormTest, FocusVisitsTheBoxesThenClearThenTheConvertButtons) {
  std::vector<std::string> order;
  for (const Control* control : ControlsInTabOrder()) {
    if (control->TakesFocus()) order.emplace_back(control->name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Text1", "Text2", "clear",
                                             "convert1", "convert2"}));
}

TEST(FormTest, OnlyLabel1AndText1Overlap) {
  auto overlap = [](const Control& a, const Control& b) {
    // The comparisons are strict, so controls that merely share an edge do not overlap.
    return a.left < b.left + b.width && b.left < a.left + a.width &&
           a.top < b.top + b.height && b.top < a.top + a.height;
  };
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    for (std::size_t j = i + 1; j < kControls.size(); ++j) {
      if (overlap(kControls[i], kControls[j])) {
        pairs.push_back(std::string(kControls[i].name) + "+" +
                        std::string(kControls[j].name));
      }
    }
  }
  EXPECT_EQ(pairs, std::vector<std::string>{"Label1+Text1"});
  for (const Control& control : kControls) {
    EXPECT_LE(control.left + control.width, kClientWidth) << control.name;
    EXPECT_LE(control.top + control.height, kClientHeight) << control.name;
  }
}

}  // namespace
}  // namespace tolvane::form
