/*
 * Runs the click and focus handlers against a fake window that keeps its two boxes as strings and
 * records what is done to it. A table of click cases sets the boxes and the decimal separator,
 * calls one handler, and compares the boxes and the warning afterwards. Two further tests cover
 * the selection on focus and the state after clearing. No real window is opened, so a warning
 * returns at once instead of waiting for the user.
 */
#include "ui/handlers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Records what the handlers do to a window.
class FakeView : public ConvertView {
 public:
  // One warning, with copies of both boxes taken at the moment it was shown.
  struct Warning {
    std::string title;
    std::string message;
    std::string text1;  // the boxes as they stood while the box was open
    std::string text2;
  };

  std::string Text(Box box) const override {
    return box == Box::kText1 ? text1 : text2;
  }
  void SetText(Box box, std::string_view text) override {
    (box == Box::kText1 ? text1 : text2) = std::string(text);
    // Counts writes even when the text stays the same, so a handler that rewrites a box with its
    // old content is noticed.
    ++set_text_calls;
  }
  void SelectAll(Box box) override { selected.push_back(box); }
  void ShowWarning(std::string_view title, std::string_view message) override {
    // Copies the views and the boxes, since the record has to outlast the call and any later
    // change.
    warnings.push_back(
        {std::string(title), std::string(message), text1, text2});
  }
  std::string DecimalSeparator() const override { return separator; }

  std::string text1;
  std::string text2;
  std::string separator = ".";
  int set_text_calls = 0;
  std::vector<Box> selected;
  std::vector<Warning> warnings;
};

// One row of the table: the state before the click, the handler to call, and the state expected
// after it.
struct ClickCase {
  const char* name;
  void (*handler)(ConvertView&);
  std::string text1;
  std::string text2;
  std::string separator;
  // After the click: both boxes, and the one warning shown (empty: none).
  std::string want_text1;
  std::string want_text2;
  std::string want_warning;
};

// GoogleTest would otherwise print the case's raw bytes, padding and
// pointers included, in every result line.
void PrintTo(const ClickCase& c, std::ostream* out) {
  *out << c.name << " (Text1 \"" << c.text1 << "\", Text2 \"" << c.text2
       << "\")";
}

// Holds no state; each case builds its own FakeView, so the cases cannot affect each other.
class ClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, WritesTheOtherBoxOrWarnsAndChangesNothing) {
  const ClickCase& c = GetParam();
  FakeView view;
  view.text1 = c.text1;
  view.text2 = c.text2;
  view.separator = c.separator;

  c.handler(view);

  EXPECT_EQ(view.text1, c.want_text1);
  EXPECT_EQ(view.text2, c.want_text2);
  if (c.want_warning.empty()) {
    EXPECT_TRUE(view.warnings.empty());
  } else {
    // Fatal, because the lines below read the first element.
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0].title, "警告");
    EXPECT_EQ(view.warnings[0].message, c.want_warning);
    EXPECT_EQ(view.set_text_calls, 0) << "a warning must leave both boxes";
  }
  // Selecting text belongs to the focus handlers; a click must not do it.
  EXPECT_TRUE(view.selected.empty());
}

// The first conversion is 20 * log10(Text1), so 2 gives 6.0205...; the second is 10^(Text2 / 20),
// so 6 gives 10^0.3 = 1.9952... and -20 gives 0.1. Results have up to 15 significant digits. 1e400
// and 10^(-7000 / 20) = 1e-350 lie outside what a double can hold, above and below. The refused
// cases expect the boxes exactly as they were.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ClickTest,
    testing::Values(ClickCase{"Convert1Result", Convert1Click, "2", "old", ".",
                              "2", "6.02059991327962", ""},
                    ClickCase{"Convert1ResultReplacesTyped", Convert1Click,
                              "1000", "12345 typed", ".", "1000", "60", ""},
                    ClickCase{"Convert1Empty", Convert1Click, "", "20", ".", "",
                              "20", "请先输入增益倍数！"},
                    ClickCase{"Convert1Zero", Convert1Click, "0", "20", ".",
                              "0", "20", "增益倍数不能为0！"},
                    ClickCase{"Convert1Negative", Convert1Click, "-2", "x", ".",
                              "-2", "x", "增益倍数不能为负数！"},
                    ClickCase{"Convert1OutOfRange", Convert1Click, "1e400", "x",
                              ".", "1e400", "x", "数值超出可计算的范围！"},
                    ClickCase{"Convert2Result", Convert2Click, "old", "6", ".",
                              "1.99526231496888", "6", ""},
                    ClickCase{"Convert2Empty", Convert2Click, "10", "", ".",
                              "10", "", "请先输入dB数！"},
                    ClickCase{"Convert2TooHigh", Convert2Click, "10", "7000",
                              ".", "10", "7000", "超过上限6000dB！"},
                    ClickCase{"Convert2TooLow", Convert2Click, "10", "-7000",
                              ".", "10", "-7000",
                              "dB数过低，增益倍数无法表示！"},
                    // The user's separator is used both to read and to write.
                    ClickCase{"Convert1CommaSeparator", Convert1Click, "0,5",
                              "", ",", "0,5", "-6,02059991327962", ""},
                    ClickCase{"Convert2CommaSeparator", Convert2Click, "",
                              "-20", ",", "0,1", "-20", ""},
                    ClickCase{"ClearEmptiesBoth", ClearClick, "2",
                              "6.02059991327962", ".", "", "", ""}),
    [](const testing::TestParamInfo<ClickCase>& info) {
      // GoogleTest makes this part of the test's name, so each name must be unique and consist of
      // letters, digits and underscores.
      return std::string(info.param.name);
    });

TEST(FocusTest, EachBoxSelectsItsOwnText) {
  FakeView view;
  view.text1 = "2";
  view.text2 = "6";
  Text1GotFocus(view);
  Text2GotFocus(view);
  // The order is compared too: each handler selects its own box, once.
  EXPECT_EQ(view.selected, (std::vector<Box>{Box::kText1, Box::kText2}));
  EXPECT_EQ(view.set_text_calls, 0);
}

TEST(ClearTest, ThenBothConversionsAskForInput) {
  FakeView view;
  view.text1 = "2";
  view.text2 = "6";
  // Both conversions must now find their box empty; a box cleared to a blank or a zero would bring
  // a different message or a result.
  ClearClick(view);
  Convert1Click(view);
  Convert2Click(view);
  ASSERT_EQ(view.warnings.size(), 2u);
  EXPECT_EQ(view.warnings[0].message, "请先输入增益倍数！");
  EXPECT_EQ(view.warnings[1].message, "请先输入dB数！");
}

}  // namespace
}  // namespace tolvane
