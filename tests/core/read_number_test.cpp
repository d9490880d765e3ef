#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "tests/core/visible_text.h"

namespace tolvane {
namespace {

using test::VisibleText;

std::string Describe(std::optional<double> value) {
  if (!value) return "nullopt";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", *value);
  return text;
}

struct ReadCase {
  std::string text;
  std::optional<double> expected;
};

void ExpectReads(const std::vector<ReadCase>& cases,
                 std::string_view separator = ".") {
  for (const ReadCase& c : cases) {
    EXPECT_EQ(Describe(ReadNumber(c.text, separator)), Describe(c.expected))
        << "text " << VisibleText(c.text) << " separator "
        << VisibleText(separator);
  }
}

// Joins by appending: GCC 12 wrongly warns (-Wrestrict) about a literal
// plus a std::string at -O3.
template <typename... Pieces>
std::string Cat(const Pieces&... pieces) {
  std::string text;
  (text.append(std::string_view(pieces)), ...);
  return text;
}

std::string Repeat(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(ReadNumberTest, ReadsTheLeadingNumber) {
  ExpectReads({
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"+7", 7},
      {"-7", -7},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"+-1", 0},
      {"-", 0},
      {".", 0},
      {"-.e5", 0},
      {"1e5", 1e5},
      {"1E+2", 100},
      {"1e-2", 0.01},
      {"12+5", 12},
      {"1e5E3", 1e5},
      // No base prefixes.
      {"0x10", 0},
      {"0b101", 0},
      {"1,5", 1},
  });
}

// An exponent letter without digits after it is not part of the number.
TEST(ReadNumberTest, ExponentNeedsDigits) {
  ExpectReads({
      {"1E", 1},
      {"2E+", 2},
      {"3e-", 3},
      {"4e-x", 4},
      {"5Ee5", 5},
      {"6E \t", 6},
      {"7E+-1", 7},
      {Cat("1e", std::string(1000, '0'), "5"), 1e5},
  });
}

TEST(ReadNumberTest, IgnoresBlanksAnywhere) {
  ExpectReads({
      {"1 0", 10},
      {"\t1\n0\xE3\x80\x80"
       "0 ",
       100},  // U+3000 too
      {" - 5", -5},
      {"2 . 5 E - 1", 0.25},
      {"1\xC2\xA0"
       "0",
       1},  // a no-break space is not a blank
      {"1\r0", 1},
  });
}

TEST(ReadNumberTest, ReadsFullWidthFormsAsTheirPlainTwins) {
  ExpectReads({
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95", 12.5},  // １２．５
      {"\xEF\xBC\x8D\xEF\xBC\x93", -3},                            // －３
      {"\xEF\xBC\x8B\xEF\xBC\x93", 3},                             // ＋３
      {"\xEF\xBC\x91\xEF\xBC\xA5\xEF\xBC\x92", 100},               // １Ｅ２
      {"1\xEF\xBD\x85\xEF\xBC\x8D"
       "2",
       0.01},                           // 1ｅ－2
      {"\xEF\xBC\x90\xEF\xBC\x99", 9},  // ０９
      {"1\xEF\xBC\x8C"
       "5",
       1},  // the full-width comma is not a point
  });
}

// The handed-in separator is a decimal point beside the full stop, which
// always is one.
TEST(ReadNumberTest, TakesTheSeparatorAsADecimalPoint) {
  ExpectReads({{"1,5", 1.5},
               {"1.5", 1.5},
               {",5", 0.5},
               {"1,5.5", 1.5},
               {"1.5,5", 1.5},
               {"1,5e1", 15}},
              ",");
  ExpectReads({{"1\xD9\xAB"
                "5",
                1.5},
               {"1\xD9"
                "5",
                1}},
              "\xD9\xAB");  // U+066B, two bytes
}

// A non-zero number that rounds to infinity or to zero cannot be read.
TEST(ReadNumberTest, RefusesNumbersBeyondTheDoubleRange) {
  constexpr double kMax = std::numeric_limits<double>::max();
  ExpectReads({
      {"1E400", std::nullopt},
      {"-1E999", std::nullopt},
      {std::string(400, '9'), std::nullopt},
      {Cat("1", std::string(309, '0')), std::nullopt},
      {Cat("1", std::string(308, '0')), 1e308},
      {"1E-400", std::nullopt},
      {"-1E-400", std::nullopt},
      {"1e99999999999999999999999", std::nullopt},
      {"1e-99999999999999999999999", std::nullopt},
      {"1.7976931348623157E308", kMax},
      {"1.7976931348623159E308", std::nullopt},  // past the midpoint to 2^1024
      {"0E999999", 0},
      {"0.000e-99999", 0},
  });
}

TEST(ReadNumberTest, ReadsSubnormals) {
  constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();
  ExpectReads({
      {"4.9406564584124654E-324", kTrueMin},
      {"2.4703282292062328E-324", kTrueMin},      // just above half of it
      {"2.4703282292062327E-324", std::nullopt},  // just below: rounds to 0
      {"2.2250738585072009E-308",
       std::numeric_limits<double>::min() - kTrueMin},
      {"-1E-320", -1e-320},
  });
}

// Correct rounding needs every digit up to the first that decides it, however
// far out; a long text with a compensating exponent is still in range.
TEST(ReadNumberTest, RoundsLongTextsCorrectly) {
  const std::string one_and_half_ulp =
      "1.00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
  const double one_up = std::nextafter(1.0, 2.0);
  ExpectReads({
      {one_and_half_ulp, 1},  // a tie goes to the even neighbour
      {Cat(one_and_half_ulp, std::string(1000, '0'), "1"), one_up},
      {Cat(one_and_half_ulp, std::string(1000, '0')), 1},
      {"9007199254740993", 9007199254740992},  // 2^53 + 1
      {Cat("9007199254740993.", std::string(900, '0'), "1"), 9007199254740994},
      {Cat("9007199254740993", std::string(800, '0'), "1e-801"),
       9007199254740994},
      {Cat("1", std::string(200000, '0'), "e-200000"), 1},
      {Cat("0.", std::string(200000, '0'), "1e200001"), 1},
      {Cat("-0.", std::string(200000, '0'), "1e200001"), -1},
  });
}

struct LongCase {
  std::string_view name;
  std::string text;
  std::optional<double> expected;
};

// Reading is linear in the text's length: a quadratic reader would take
// minutes on each of these megabyte texts.
TEST(ReadNumberTest, ReadsMegabyteTextsQuickly) {
  constexpr std::size_t kMegabyte = 1 << 20;
  const LongCase kCases[] = {
      {"digits", std::string(kMegabyte, '1'), std::nullopt},
      {"blanks then 5", Cat(std::string(kMegabyte, ' '), "5"), 5},
      {"E then blanks", Cat("1E", std::string(kMegabyte, ' ')), 1},
      {"E then blanks and x", Cat("1E", Repeat("\t ", kMegabyte / 2), "x"), 1},
      {"zeros after the point", Cat("0.", std::string(kMegabyte, '0'), "1"),
       std::nullopt},
      {"leading zeros", Cat(std::string(kMegabyte, '0'), "7"), 7},
      {"full-width digits", Repeat("\xEF\xBC\x91", kMegabyte / 3),
       std::nullopt},
      {"ideographic spaces",
       Cat("1", Repeat("\xE3\x80\x80", kMegabyte / 3), "2"), 12},
      {"exponent digits", Cat("1e", std::string(kMegabyte, '9')), std::nullopt},
      {"separators", Cat("1", Repeat(",", kMegabyte)), 1},
  };
  for (const LongCase& c : kCases) {
    const auto start = std::chrono::steady_clock::now();
    const std::optional<double> value = ReadNumber(c.text, ",");
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Describe(value), Describe(c.expected)) << c.name;
    EXPECT_LT(took.count(), 1.0) << c.name;
  }
}

}  // namespace
}  // namespace tolvane
