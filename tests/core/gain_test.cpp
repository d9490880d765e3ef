/*
 * Checks the two conversions between a gain ratio and decibels, and the warning texts a refused
 * input leads to, against tables of fixed cases. A conversion takes the typed text and gives back
 * either the result as text or a warning. Both the actual and the expected outcome pass through
 * one describing function and are compared as strings, so a failed case prints readable words. The
 * tables pin exact digits as well as which warning wins when several could apply. The last table
 * repeats conversions with the decimal separator passed explicitly.
 */
#include "core/gain.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "tests/core/visible_text.h"

namespace tolvane {
namespace {

using test::VisibleText;

// The prefix "text " keeps a converted text apart from a warning: a result that spelled
// "RatioZero" would still differ from the warning of that name.
std::string Describe(const ConversionOutcome& outcome) {
  if (const auto* text = std::get_if<std::string>(&outcome)) {
    return "text " + VisibleText(*text);
  }
  switch (std::get<GainWarning>(outcome)) {
    case GainWarning::RatioMissing:
      return "RatioMissing";
    case GainWarning::RatioZero:
      return "RatioZero";
    case GainWarning::DecibelsMissing:
      return "DecibelsMissing";
    case GainWarning::DecibelsTooHigh:
      return "DecibelsTooHigh";
    case GainWarning::RatioNegative:
      return "RatioNegative";
    case GainWarning::NumberOutOfRange:
      return "NumberOutOfRange";
    case GainWarning::DecibelsTooLow:
      return "DecibelsTooLow";
  }
  // Reached only by a value outside the enumerators above. The switch has no default, so a
  // compiler that checks enum switches can point out a newly added warning.
  return "unknown warning";
}

struct MessageCase {
  GainWarning warning;
  std::string_view text;
};

TEST(MessageTextTest, EachWarningHasItsFixedText) {
  const MessageCase kCases[] = {
      {GainWarning::RatioMissing, "请先输入增益倍数！"},
      {GainWarning::RatioZero, "增益倍数不能为0！"},
      {GainWarning::DecibelsMissing, "请先输入dB数！"},
      {GainWarning::DecibelsTooHigh, "超过上限6000dB！"},
      {GainWarning::RatioNegative, "增益倍数不能为负数！"},
      {GainWarning::NumberOutOfRange, "数值超出可计算的范围！"},
      {GainWarning::DecibelsTooLow, "dB数过低，增益倍数无法表示！"},
  };
  for (const MessageCase& c : kCases) {
    const std::string_view text = MessageText(c.warning);
    EXPECT_EQ(text, c.text) << Describe(c.warning);
    // The full-width exclamation mark U+FF01, not the ASCII one.
    EXPECT_TRUE(text.ends_with("\xEF\xBC\x81")) << Describe(c.warning);
  }
  EXPECT_EQ(kWarningTitle, "\xE8\xAD\xA6\xE5\x91\x8A");  // 警告
}

struct ConversionCase {
  std::string_view text;
  ConversionOutcome expected;
};

// Empty comes first, then an unreadable number, then the value's checks.
TEST(RatioToDecibelsTest, ChecksInOrderThenConverts) {
  // Text without a leading number reads as 0, hence RatioZero for "abc" and for blanks; only the
  // empty text is RatioMissing. "-1E400" is out of range rather than negative, because reading
  // fails before the sign is looked at. "12abc" converts its leading 12: 20 * log10(12) = 21.58...
  const ConversionCase kCases[] = {
      {"", GainWarning::RatioMissing},
      {" ", GainWarning::RatioZero},
      {"\t\n\xE3\x80\x80", GainWarning::RatioZero},  // U+3000 among them
      {"0", GainWarning::RatioZero},
      {"0.0", GainWarning::RatioZero},
      {"-0", GainWarning::RatioZero},
      {"abc", GainWarning::RatioZero},
      {"-", GainWarning::RatioZero},
      {"-2", GainWarning::RatioNegative},
      {"-0.001", GainWarning::RatioNegative},
      {"1E400", GainWarning::NumberOutOfRange},
      {"-1E400", GainWarning::NumberOutOfRange},
      {"1E-400", GainWarning::NumberOutOfRange},
      {"-1E-400", GainWarning::NumberOutOfRange},
      {"10", "20"},
      {"100", "40"},
      {"1", "0"},
      {"2", "6.02059991327962"},
      {"0.5", "-6.02059991327962"},
      {"1000", "60"},  // 59.99999999999999 before the rounding
      {"0.1", "-20"},
      {"12abc", "21.5836249209525"},
      {"\xEF\xBC\x92", "6.02059991327962"},  // full-width 2
      {"4.9406564584124654E-324", "-6466.12430686232"},
      {"1.7976931348623157E308", "6165.09431119833"},
  };
  for (const ConversionCase& c : kCases) {
    EXPECT_EQ(Describe(RatioToDecibels(c.text)), Describe(c.expected))
        << "ratio text " << VisibleText(c.text);
  }
}

TEST(DecibelsToRatioTest, ChecksInOrderThenConverts) {
  // Zero is a valid level here, so "abc" reads as 0 and gives 10^(0/20) = 1 where a ratio would be
  // refused. The upper limit is inclusive: 6000 gives 10^300, and the slightest excess is refused.
  // At the low end a ratio that would be subnormal is refused too, although the opposite
  // conversion accepts one.
  const ConversionCase kCases[] = {
      {"", GainWarning::DecibelsMissing},
      {"1E400", GainWarning::NumberOutOfRange},
      {"-1E400", GainWarning::NumberOutOfRange},
      {"1E-400", GainWarning::NumberOutOfRange},
      {"6000.5", GainWarning::DecibelsTooHigh},
      {"7000", GainWarning::DecibelsTooHigh},
      {"6000.000000001", GainWarning::DecibelsTooHigh},
      {"6000", "1E+300"},
      {"20", "10"},
      {"0", "1"},
      {"-20", "0.1"},
      {"6", "1.99526231496888"},
      {"abc", "1"},
      {"   ", "1"},
      {"-6000", "1E-300"},
      {"-980", "1E-49"},
      // The smallest normal double is 10^(-6153.0526.../20).
      {"-6153.05", "2.22587104479284E-308"},
      {"-6153.06", GainWarning::DecibelsTooLow},
      {"-7000", GainWarning::DecibelsTooLow},
      {"-1E300", GainWarning::DecibelsTooLow},
  };
  for (const ConversionCase& c : kCases) {
    EXPECT_EQ(Describe(DecibelsToRatio(c.text)), Describe(c.expected))
        << "decibel text " << VisibleText(c.text);
  }
}

struct SeparatorCase {
  std::string_view text;
  std::string_view separator;
  // Default arguments don't carry over to a call through a pointer, so the loop below passes the
  // separator explicitly.
  ConversionOutcome (*convert)(std::string_view, std::string_view);
  ConversionOutcome expected;
};

// The user's separator is read as a decimal point beside the full stop, and
// written in place of the full stop.
TEST(ConversionSeparatorTest, ReadsAndWritesTheHandedInSeparator) {
  // With "." as separator, "2,5" stops at the comma and converts 2, giving 6.02...; with "," it
  // converts 2.5, giving 7,95...
  const SeparatorCase kCases[] = {
      {"2,5", ",", RatioToDecibels, "7,95880017344075"},
      {"2.5", ",", RatioToDecibels, "7,95880017344075"},
      {"2,5", ".", RatioToDecibels, "6.02059991327962"},
      {"2\xD9\xAB"
       "5",
       "\xD9\xAB", RatioToDecibels,
       "7\xD9\xAB"
       "95880017344075"},  // U+066B
      {"6,5", ",", DecibelsToRatio, "2,11348903983665"},
      {"-20", ",", DecibelsToRatio, "0,1"},
      {"6000", ",", DecibelsToRatio, "1E+300"},
      {"0,0", ",", RatioToDecibels, GainWarning::RatioZero},
  };
  for (const SeparatorCase& c : kCases) {
    EXPECT_EQ(Describe(c.convert(c.text, c.separator)), Describe(c.expected))
        << "text " << VisibleText(c.text) << " separator "
        << VisibleText(c.separator);
  }
}

}  // namespace
}  // namespace tolvane
