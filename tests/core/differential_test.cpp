// ReadNumber and FormatNumber against the C library on many random cases:
// strtod reads the same number written plainly, and printf's %.15G writes
// the same double.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "tests/core/random.h"
#include "tests/core/visible_text.h"

namespace tolvane {
namespace {

using test::Random;
using test::Seed;
using test::VisibleText;

constexpr int kReadCases = 200000;
constexpr int kFormatCases = 200000;
constexpr int kMostReported = 10;
constexpr std::size_t kShownBytes = 10000;  // all of any text made here

std::string Printed(const char* format, auto... values) {
  char text[1024];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string Describe(std::optional<double> value) {
  return value ? Printed("%.17g", *value) : "nullopt";
}

bool SameBits(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return !a && !b;
  return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

// A random text of the number grammar, and beside it the same characters
// written plainly for strtod: blanks left out, full-width forms and the
// separator as their ASCII twins.
struct NumberText {
  std::string text;
  std::string plain;
  bool nonzero_digit = false;  // the number before any exponent has one
};

class NumberTextMaker {
 public:
  NumberTextMaker(Random& random, std::string_view separator)
      : random_(random), separator_(separator) {}

  NumberText Make() {
    out_ = {};
    while (random_.OneIn(3)) PutBlank();
    if (random_.OneIn(3)) Put(random_.OneIn(2) ? '+' : '-');
    const std::size_t kind = random_.Below(20);
    if (kind == 0 && PutNearTie()) {
    } else if (kind == 1) {
      PutLong();
    } else {
      PutShort();
    }
    if (random_.OneIn(2)) PutJunk();
    return out_;
  }

 private:
  void PutBlank() {
    static constexpr std::string_view kBlanks[] = {" ", "\t", "\n",
                                                   "\xE3\x80\x80"};
    out_.text += random_.Pick(kBlanks);
  }

  // A character of the grammar, sometimes as its full-width twin, sometimes
  // after blanks.
  void Put(char plain) {
    while (random_.OneIn(8)) PutBlank();
    out_.plain += plain;
    if (!random_.OneIn(5)) {
      out_.text += plain;
      return;
    }
    switch (plain) {
      case '.':
        out_.text += "\xEF\xBC\x8E";
        return;
      case '+':
        out_.text += "\xEF\xBC\x8B";
        return;
      case '-':
        out_.text += "\xEF\xBC\x8D";
        return;
      case 'E':
        out_.text += "\xEF\xBC\xA5";
        return;
      case 'e':
        out_.text += "\xEF\xBD\x85";
        return;
      default:
        out_.text += "\xEF\xBC";
        out_.text += static_cast<char>(0x90 + (plain - '0'));
    }
  }

  void PutPoint() {
    if (separator_ != "." && random_.OneIn(2)) {
      while (random_.OneIn(8)) PutBlank();
      out_.text += separator_;
      out_.plain += '.';
    } else {
      Put('.');
    }
  }

  void PutMantissaDigit(char digit) {
    if (digit != '0') out_.nonzero_digit = true;
    Put(digit);
  }

  void PutRandomDigits(std::size_t count) {
    const bool zeros_first = random_.OneIn(4);
    for (std::size_t i = 0; i < count; ++i) {
      const bool zero = zeros_first && i < count / 2;
      PutMantissaDigit(zero ? '0' : static_cast<char>('0' + random_.Below(10)));
    }
  }

  std::size_t ShortCount() {
    static constexpr std::size_t kCounts[] = {0, 1,  1,  2,  3, 5,
                                              8, 15, 17, 20, 25};
    return random_.Pick(kCounts);
  }

  void PutExponent(int value) {
    Put(random_.OneIn(2) ? 'E' : 'e');
    if (value < 0 || random_.OneIn(3)) Put(value < 0 ? '-' : '+');
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (random_.OneIn(6)) digits.insert(0, random_.Below(30), '0');
    for (char digit : digits) Put(digit);
  }

  int RandomExponent() {
    switch (random_.Below(5)) {
      case 0:
        return random_.Between(-30, 30);
      case 1:
        return random_.Between(290, 330) * (random_.OneIn(2) ? 1 : -1);
      case 2:
        return random_.Between(-400, 400);
      case 3:
        return random_.Between(-100000, 100000);
      default:
        return random_.Between(-5, 5);
    }
  }

  void PutShort() {
    PutRandomDigits(ShortCount());
    if (random_.OneIn(2)) {
      PutPoint();
      PutRandomDigits(ShortCount());
    }
    if (random_.OneIn(2)) {
      PutExponent(RandomExponent());
    } else if (random_.OneIn(6)) {
      // A letter without digits, which is not part of the number.
      Put(random_.OneIn(2) ? 'E' : 'e');
      if (random_.OneIn(2)) Put(random_.OneIn(2) ? '+' : '-');
    }
  }

  // Past the digits that a correct rounding ever needs.
  void PutLong() {
    const std::size_t count = 300 + random_.Below(1200);
    const std::size_t point = random_.Below(count + 1);
    PutRandomDigits(point);
    PutPoint();
    PutRandomDigits(count - point);
    PutExponent(-static_cast<int>(point) + random_.Between(-330, 330));
  }

  // Near or at the midpoint of two neighbouring doubles, where rounding
  // depends on the last of several hundred digits. The midpoint is exact in
  // the 64-bit mantissa of x86's long double, and printf writes it exactly.
  bool PutNearTie() {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
      return false;
    } else {
      const double low =
          std::bit_cast<double>(random_.Bits() & ~(std::uint64_t{1} << 63));
      const double high =
          std::nextafter(low, std::numeric_limits<double>::infinity());
      if (!std::isfinite(high)) return false;
      const long double mid =
          (static_cast<long double>(low) + static_cast<long double>(high)) / 2;
      char printed[900];
      std::snprintf(printed, sizeof printed, "%.790Le", mid);
      std::string digits(1, printed[0]);
      const char* p = printed + 2;
      while (*p != 'e') digits += *p++;
      const int exponent = std::atoi(p + 1);
      digits.erase(digits.find_last_not_of('0') + 1);
      switch (random_.Below(4)) {
        case 0:
          break;  // the tie itself
        case 1:
          digits.resize(850, '0');
          digits += '1';  // just above, told only past digit 800
          break;
        case 2:
          digits.resize(std::min(digits.size(), 17 + random_.Below(60)));
          break;  // below: the rest cut off
        default:
          digits.resize(std::min(digits.size(), 17 + random_.Below(60)));
          digits += '9';  // above
      }
      PutMantissaDigit(digits[0]);
      PutPoint();
      for (std::size_t i = 1; i < digits.size(); ++i)
        PutMantissaDigit(digits[i]);
      PutExponent(exponent);
      return true;
    }
  }

  // Something that cannot continue the number; strtod stops there too.
  void PutJunk() {
    static constexpr std::string_view kJunk[] = {
        "abc",
        "#1",
        "\xE4\xB8\xAD",  // 中
        "\xEF\xBC\x81",  // ！
        "z",
        "+5",
        "-3",
        "E",
        "e+",
        "\xC2\xA0"
        "5",  // no-break space
        ";",
        "E-",
        "'",
    };
    while (random_.OneIn(4)) PutBlank();
    const std::string_view junk = random_.Pick(kJunk);
    out_.text += junk;
    out_.plain += junk;
  }

  Random& random_;
  std::string_view separator_;
  NumberText out_;
};

TEST(ReadNumberDifferentialTest, AgreesWithStrtodOnThePlainText) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  int failures = 0;
  for (int i = 0; i < kReadCases && failures < kMostReported; ++i) {
    const std::string_view separator = i % 2 == 0 ? "." : ",";
    const NumberText number = NumberTextMaker(random, separator).Make();
    char* end = nullptr;
    double reference = std::strtod(number.plain.c_str(), &end);
    // Without a number C gives "zero" and leaves its sign open; mingw-w64's
    // strtod keeps a minus sign that it has skipped.
    if (end == number.plain.c_str()) reference = 0;
    std::optional<double> expected = reference;
    if (std::isinf(reference) || (reference == 0 && number.nonzero_digit)) {
      expected = std::nullopt;
    }
    const std::optional<double> read = ReadNumber(number.text, separator);
    if (!SameBits(read, expected)) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << " case " << i << ": text "
                    << VisibleText(number.text, kShownBytes)
                    << " with separator \"" << separator << "\" reads "
                    << Describe(read) << "; strtod reads "
                    << VisibleText(number.plain, kShownBytes) << " as "
                    << Describe(reference);
    }
  }
}

double RandomDouble(Random& random) {
  const double sign = random.OneIn(2) ? -1 : 1;
  switch (random.Below(6)) {
    case 0:
      return std::bit_cast<double>(random.Bits());
    case 1:  // subnormal
      return std::bit_cast<double>(random.Bits() &
                                   ((std::uint64_t{1} << 52) - 1)) *
             sign;
    case 2: {  // a power of ten or a close neighbour
      double value = std::strtod(
          Printed("1e%d", random.Between(-323, 308)).c_str(), nullptr);
      const bool up = random.OneIn(2);
      for (std::size_t step = random.Below(4); step > 0; --step) {
        value = std::nextafter(value, up ? 2 * value : 0.0);
      }
      return value * sign;
    }
    case 3: {  // closest to a tie at the 16th digit, or a neighbour of it
      const auto digits = 100000000000000 + random.Below(900000000000000);
      double value = std::strtod(
          Printed("%llu5e%d", static_cast<unsigned long long>(digits),
                  random.Between(-340, 290))
              .c_str(),
          nullptr);
      if (random.OneIn(3)) value = std::nextafter(value, 0.0);
      return value * sign;
    }
    case 4: {  // an exact tie at the 16th digit
      const auto digits = 100000000000000 + random.Below(800000000000000);
      return random.OneIn(2) ? (static_cast<double>(digits) + 0.5) * sign
                             : static_cast<double>(digits * 10 + 5) * sign;
    }
    default:  // a short decimal, to test that nothing trails
      return std::strtod(Printed("%llue%d",
                                 static_cast<unsigned long long>(
                                     random.Below(1000000000000000)),
                                 random.Between(-30, 30))
                             .c_str(),
                         nullptr) *
             sign;
  }
}

TEST(FormatNumberDifferentialTest, AgreesWithPrintfFifteenG) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  int failures = 0;
  for (int i = 0; i < kFormatCases && failures < kMostReported; ++i) {
    const double value = RandomDouble(random);
    if (!std::isfinite(value)) continue;
    const std::string expected = Printed("%.15G", value);
    std::string expected_comma = expected;
    if (const auto point = expected_comma.find('.');
        point != std::string::npos) {
      expected_comma[point] = ',';
    }
    const std::string written = FormatNumber(value);
    const std::string written_comma = FormatNumber(value, ",");
    if (written != expected || written_comma != expected_comma) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << " case " << i << ": value "
                    << Printed("%a (%.17g)", value, value) << " is written "
                    << written << " and " << written_comma << "; printf writes "
                    << expected;
    }
  }
}

}  // namespace
}  // namespace tolvane
