#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "core/number_text.h"
#include "tests/core/visible_text.h"

namespace tolvane {
namespace {

using test::VisibleText;

struct FormatCase {
  double value;
  std::string_view expected;
};

// At most 15 significant digits, nothing trailing, and the exponent form
// exactly where %.15G takes it: below 1E-04 and from 1E+15 on, judged after
// the rounding.
TEST(FormatNumberTest, WritesTheShortestFifteenDigitForm) {
  const FormatCase kCases[] = {
      {40.0, "40"},
      {59.99999999999999, "60"},
      {-6.020599913279624, "-6.02059991327962"},
      {0.1, "0.1"},
      {123456.789, "123456.789"},
      {0.0, "0"},
      {-0.0, "-0"},
      {1e300, "1E+300"},
      {-1e-300, "-1E-300"},
      {1e100, "1E+100"},
      {1e21, "1E+21"},
      {1.5e-7, "1.5E-07"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {std::nextafter(1e-4, 0.0), "0.0001"},  // rounds up into fixed form
      {1e14, "100000000000000"},
      {999999999999999.4, "999999999999999"},
      {1e15, "1E+15"},
      {std::nextafter(1e15, 0.0), "1E+15"},  // rounds up into exponent form
      // Exact ties at the 16th digit go to the even neighbour.
      {123456789012345.5, "123456789012346"},
      {123456789012344.5, "123456789012344"},
      {1000000000000005.0, "1E+15"},
      {1000000000000015.0, "1.00000000000002E+15"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
  };
  for (const FormatCase& c : kCases) {
    EXPECT_EQ(FormatNumber(c.value), c.expected)
        << "value " << std::hexfloat << c.value;
  }
}

struct SeparatorCase {
  double value;
  std::string_view separator;
  std::string_view expected;
};

TEST(FormatNumberTest, PutsTheSeparatorInPlaceOfTheFullStop) {
  const SeparatorCase kCases[] = {
      {1.5, ",", "1,5"},
      {-2.5e-7, ",", "-2,5E-07"},
      {40.0, ",", "40"},
      {1e300, ",", "1E+300"},
      {1.5, "\xD9\xAB",
       "1\xD9\xAB"
       "5"},  // U+066B, two bytes
  };
  for (const SeparatorCase& c : kCases) {
    EXPECT_EQ(FormatNumber(c.value, c.separator), c.expected)
        << "value " << c.value << " separator " << VisibleText(c.separator);
  }
}

}  // namespace
}  // namespace tolvane
