// FormatNumber and ReadNumber against std::to_chars and std::from_chars on
// millions of values: random doubles over the whole range, every power of ten
// and of two with their neighbours, the doubles nearest to the midpoints of
// 15-digit decimals and the exact midpoints between doubles, subnormals, long
// texts and the fuzz corpus. TOLVANE_DIFFERENTIAL_VALUES sets how many values
// each direction compares; the build chooses the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gain.h"
#include "tests/core/random.h"
#include "tests/core/reference_number.h"
#include "tests/core/visible_text.h"

namespace tolvane {
namespace {

using test::Random;
using test::ReferenceFormat;
using test::ReferenceRead;
using test::Seed;
using test::VisibleText;

struct CorpusEntry {
  std::string_view name;
  std::string_view text;
};

constexpr CorpusEntry kFuzzCorpus[] = {
#include "fuzz_corpus.inc"
};

constexpr int kMostReported = 10;
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();

std::int64_t Budget() {
  const char* text = std::getenv("TOLVANE_DIFFERENTIAL_VALUES");
  if (text != nullptr && *text != '\0') return std::strtoll(text, nullptr, 0);
  return TOLVANE_DIFFERENTIAL_DEFAULT_VALUES;
}

// A share of the values that each direction compares, at least `least`.
std::int64_t Share(double fraction, std::int64_t least = 1) {
  return std::max(least, static_cast<std::int64_t>(
                             static_cast<double>(Budget()) * fraction));
}

std::string Hex(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", value, value);
  return text;
}

std::string Describe(std::optional<double> value) {
  return value ? Hex(*value) : "nullopt";
}

bool SameBits(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return !a && !b;
  return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

double Parsed(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double Up(double value) { return std::nextafter(value, kLargest * 2); }
double Down(double value) { return std::nextafter(value, -kLargest * 2); }

// Counts the comparisons of one test, reports the first few differences and
// prints the totals at the end.
class Tally {
 public:
  explicit Tally(std::uint64_t seed) : seed_(seed) {}
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;
  ~Tally() {
    std::printf("[ compared ] %lld values, %lld different (seed %llu)\n",
                static_cast<long long>(compared_),
                static_cast<long long>(different_),
                static_cast<unsigned long long>(seed_));
  }

  // FormatNumber against std::to_chars, with the full stop and a comma.
  void Format(double value) {
    ++compared_;
    const std::string written = FormatNumber(value);
    const std::string expected = ReferenceFormat(value);
    if (written == expected &&
        FormatNumber(value, ",") == ReferenceFormat(value, ",")) {
      return;
    }
    if (++different_ <= kMostReported) {
      ADD_FAILURE() << "seed " << seed_ << ": " << Hex(value) << " is written "
                    << written << "; std::to_chars writes " << expected;
    }
  }

  // ReadNumber against std::from_chars.
  void Read(std::string_view text, std::string_view separator = ".") {
    ++compared_;
    const std::optional<double> read = ReadNumber(text, separator);
    const std::optional<double> expected = ReferenceRead(text, separator);
    if (SameBits(read, expected)) return;
    if (++different_ <= kMostReported) {
      ADD_FAILURE() << "seed " << seed_ << ": text " << VisibleText(text, 2000)
                    << " with separator \"" << separator << "\" reads "
                    << Describe(read) << "; std::from_chars reads "
                    << Describe(expected);
    }
  }

  // The value and `count` neighbours on each side, within the finite range.
  void FormatAround(double value, int count) {
    Format(value);
    double below = value;
    double above = value;
    for (int i = 0; i < count; ++i) {
      below = Down(below);
      above = Up(above);
      if (std::isfinite(below)) Format(below);
      if (std::isfinite(above)) Format(above);
    }
  }

 private:
  std::uint64_t seed_;
  std::int64_t compared_ = 0;
  std::int64_t different_ = 0;
};

// The exact decimal expansion of a double: to_chars writes every digit.
std::string ExactDigits(double value) {
  char text[1100];
  const char* end = std::to_chars(text, text + sizeof text, value,
                                  std::chars_format::scientific, 770)
                        .ptr;
  return std::string(static_cast<const char*>(text), end);
}

// 15 random significant digits, the first not 0.
std::uint64_t FifteenDigits(Random& random) {
  return 100'000'000'000'000 + random.Below(900'000'000'000'000);
}

TEST(FormatNumberCharconvTest, RandomBitPatterns) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.40); i > 0; --i) {
    tally.Format(std::bit_cast<double>(random.Bits()));
  }
}

// Decimals of up to 19 digits over the range: what is written ends in no
// zero after the point.
TEST(FormatNumberCharconvTest, ShortDecimals) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.10); i > 0; --i) {
    const std::string text =
        std::to_string(random.Below(std::size_t{1} << random.Between(1, 60))) +
        "e" + std::to_string(random.Between(-330, 310));
    const double value = Parsed(text);
    if (value != 0 && std::isfinite(value)) tally.Format(value);
  }
}

TEST(FormatNumberCharconvTest, EveryPowerOfTenAndItsNeighbours) {
  Tally tally(0);
  const int neighbours = static_cast<int>(Share(0.13, 632 * 8) / 632 / 2);
  for (int k = -323; k <= 308; ++k) {
    tally.FormatAround(Parsed("1e" + std::to_string(k)), neighbours);
  }
}

TEST(FormatNumberCharconvTest, EveryPowerOfTwoAndItsNeighbours) {
  Tally tally(0);
  const int neighbours = static_cast<int>(Share(0.05, 2098 * 8) / 2098 / 2);
  for (int b = -1074; b <= 1023; ++b) {
    tally.FormatAround(std::ldexp(1.0, b), neighbours);
  }
  tally.FormatAround(kLargest, neighbours);
}

// The doubles nearest to a 16-digit decimal ending in 5, over the whole range,
// and their neighbours: the 15-digit rounding is closest to a tie there.
TEST(FormatNumberCharconvTest, NearFifteenDigitMidpoints) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.15) / 7; i > 0; --i) {
    const std::string text = std::to_string(FifteenDigits(random)) + "5e" +
                             std::to_string(random.Between(-339, 293));
    const double value = Parsed(text);
    if (value != 0 && std::isfinite(value)) tally.FormatAround(value, 3);
  }
}

// Doubles that are exactly a 15-digit decimal and a half in its last place:
// (2n + 1) / 2 * 10^(k - 14) with n of 15 digits. From 10^14 on that is
// (2n + 1) * 5^(k - 14) * 2^(k - 15), exact in a double up to k = 15; below,
// odd / 2^(15 - k) where odd * 5^(14 - k) = 2n + 1, from k = -7 up.
TEST(FormatNumberCharconvTest, ExactFifteenDigitMidpoints) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.02, 10000); i > 0; --i) {
    const int k = random.Between(-7, 15);
    double value = 0;
    if (k >= 14) {
      const std::uint64_t odd =
          (2 * FifteenDigits(random) + 1) * (k == 15 ? 5 : 1);
      if (odd >= std::uint64_t{1} << 53) continue;
      value = std::ldexp(static_cast<double>(odd), k - 15);
    } else {
      std::uint64_t five = 1;
      for (int j = 0; j < 14 - k; ++j) five *= 5;
      // 2n + 1 = odd * 5^(14 - k) lies in [2 * 10^14, 2 * 10^15).
      const std::uint64_t least = 200'000'000'000'000 / five + 1;
      const std::uint64_t most = 2'000'000'000'000'000 / five;
      const std::uint64_t odd = (least + random.Below(most - least + 1)) | 1;
      if (odd > most || odd >= std::uint64_t{1} << 53) continue;
      value = std::ldexp(static_cast<double>(odd), k - 15);
    }
    tally.FormatAround(random.OneIn(2) ? value : -value, 1);
  }
}

TEST(FormatNumberCharconvTest, Subnormals) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  const std::int64_t each = Share(0.15) / 3;
  for (std::int64_t i = 0; i < each; ++i) {
    tally.Format(std::bit_cast<double>(random.Bits() >> 12));  // sign 0, exp 0
  }
  for (std::int64_t i = 1; i <= each; ++i) {
    tally.Format(static_cast<double>(i) * kTrueMin);
    tally.Format(std::numeric_limits<double>::min() -
                 static_cast<double>(i) * kTrueMin);
  }
}

// Every number that a corpus text reads as, and its neighbours.
TEST(FormatNumberCharconvTest, FuzzCorpus) {
  Tally tally(0);
  for (const CorpusEntry& entry : kFuzzCorpus) {
    for (const std::string_view separator : {".", ","}) {
      const std::optional<double> value = ReadNumber(entry.text, separator);
      if (value && *value != 0) tally.FormatAround(*value, 1000);
    }
  }
}

// Random doubles written as std::to_chars writes them: the shortest form,
// and with from 1 to 25 digits in exponent and in fixed form.
TEST(ReadNumberCharconvTest, RandomDoublesWritten) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  char text[1100];
  for (std::int64_t i = Share(0.45); i > 0; --i) {
    const double value = std::bit_cast<double>(random.Bits());
    if (!std::isfinite(value)) continue;
    const char* end = nullptr;
    switch (random.Below(3)) {
      case 0:
        end = std::to_chars(text, text + sizeof text, value).ptr;
        break;
      case 1:
        end =
            std::to_chars(text, text + sizeof text, value,
                          std::chars_format::scientific, random.Between(0, 24))
                .ptr;
        break;
      default: {
        // Fixed form, moved to where its length stays reasonable.
        int binary_exponent = 0;
        const double mantissa = std::frexp(value, &binary_exponent);
        end = std::to_chars(text, text + sizeof text,
                            std::ldexp(mantissa, random.Between(-100, 100)),
                            std::chars_format::fixed, random.Between(0, 40))
                  .ptr;
      }
    }
    tally.Read(std::string_view(text, static_cast<std::size_t>(end - text)));
  }
}

// Random digits, point and exponent, in range and out of it.
TEST(ReadNumberCharconvTest, RandomDecimals) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.25); i > 0; --i) {
    std::string text = random.OneIn(4) ? "-" : "";
    const int count = random.Between(1, 40);
    const int point = random.Between(0, count);
    for (int j = 0; j < count; ++j) {
      if (j == point) text += '.';
      text += static_cast<char>('0' + random.Below(10));
    }
    text += 'e';
    text += std::to_string(random.Between(-360, 330));
    tally.Read(text);
  }
}

TEST(ReadNumberCharconvTest, PowersOfTenWritten) {
  Tally tally(0);
  for (int k = -400; k <= 400; ++k) {
    const std::string power = std::to_string(k);
    tally.Read("1e" + power);
    tally.Read("-1E" + power);
    tally.Read("10000000000000000000000e" + std::to_string(k - 22));
    tally.Read("0.00000000000000000000001e" + std::to_string(k + 23));
    if (k >= -22 && k <= 22) {
      tally.Read(
          k >= 0 ? "1" + std::string(static_cast<std::size_t>(k), '0')
                 : "0." + std::string(static_cast<std::size_t>(-k - 1), '0') +
                       "1");
    }
    // Just below and just above, told only far out.
    tally.Read("9." + std::string(40, '9') + "e" + std::to_string(k - 1));
    tally.Read("1." + std::string(40, '0') + "1e" + power);
  }
}

// Every digit of the midpoint between a double and the next (2^1024 past the
// largest): on it, the nearest-even rule decides; a digit more or less, the
// side it is on. The midpoint is exact in the 64-bit mantissa of x86's long
// double.
void ReadAroundMidpoint(Tally& tally, Random& random, double low) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return;
  } else {
    if (!std::isfinite(low)) return;
    const double high = Up(low);
    const long double top = std::isinf(high) ? std::ldexp(1.0L, 1024)
                                             : static_cast<long double>(high);
    const long double mid = (static_cast<long double>(low) + top) / 2;
    char printed[1100];
    const char* end = std::to_chars(printed, printed + sizeof printed, mid,
                                    std::chars_format::scientific, 780)
                          .ptr;
    const std::string exact(static_cast<const char*>(printed), end);
    const std::size_t e = exact.find('e');
    const std::string exponent = exact.substr(e);
    std::string digits = exact.substr(0, e);
    digits.erase(digits.find_last_not_of('0') + 1);
    tally.Read(digits + exponent);
    tally.Read(digits + std::string(random.Below(900), '0') + "1" + exponent);
    if (digits.size() <= 3) return;
    const std::size_t cut = 3 + random.Below(digits.size() - 3);
    tally.Read(digits.substr(0, cut) + exponent);
    tally.Read(digits.substr(0, cut) + "9" + exponent);
  }
}

TEST(ReadNumberCharconvTest, MidpointsBetweenDoubles) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.06) / 4; i > 0; --i) {
    std::uint64_t bits = random.Bits() & ~(std::uint64_t{1} << 63);
    if (random.OneIn(8)) bits >>= 12;  // subnormal
    ReadAroundMidpoint(tally, random, std::bit_cast<double>(bits));
  }
  // Half the least subnormal, the edge of the normal range, the top of the
  // range and the powers of ten.
  for (int i = 0; i < 50; ++i) {
    ReadAroundMidpoint(tally, random, 0.0);
    ReadAroundMidpoint(tally, random, Down(std::numeric_limits<double>::min()));
    ReadAroundMidpoint(tally, random, Down(kLargest));
    ReadAroundMidpoint(tally, random, kLargest);
  }
  for (int k = -323; k <= 308; ++k) {
    const double power = Parsed("1e" + std::to_string(k));
    ReadAroundMidpoint(tally, random, power);
    ReadAroundMidpoint(tally, random, Down(power));
  }
}

// Past the 800 digits that are kept: how the rest rounds.
TEST(ReadNumberCharconvTest, LongTexts) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.01, 1000); i > 0; --i) {
    const std::size_t count = 300 + random.Below(1200);
    std::string digits;
    if (random.OneIn(2)) {
      // A double's own digits, then zeros, perhaps with a 1 far out.
      digits = ExactDigits(std::bit_cast<double>(random.Bits() >> 1));
      digits = digits.substr(0, digits.find('e'));
      digits.erase(1, 1);
      digits.resize(std::max(digits.size(), count), '0');
      if (random.OneIn(2)) digits[count - 1] = '1';
    } else {
      digits.resize(count, '0');
      for (char& digit : digits) {
        digit = static_cast<char>('0' + random.Below(10));
      }
    }
    const std::size_t point = random.Below(digits.size() + 1);
    std::string text = digits.substr(0, point);
    text += '.';
    text += digits.substr(point);
    text += 'e';
    text +=
        std::to_string(-static_cast<int>(point) + random.Between(-330, 310));
    tally.Read(text);
  }
}

// The forms FormatNumber writes read back as from_chars reads them.
TEST(ReadNumberCharconvTest, WrittenByFormatNumber) {
  const std::uint64_t seed = Seed();
  Random random(seed);
  Tally tally(seed);
  for (std::int64_t i = Share(0.23); i > 0; --i) {
    const double value = std::bit_cast<double>(random.Bits());
    if (!std::isfinite(value)) continue;
    tally.Read(FormatNumber(value, ","), ",");
  }
}

TEST(ReadNumberCharconvTest, FuzzCorpus) {
  Tally tally(0);
  for (const CorpusEntry& entry : kFuzzCorpus) {
    for (const std::string_view separator : {".", ","}) {
      tally.Read(entry.text, separator);
    }
  }
}

}  // namespace
}  // namespace tolvane
