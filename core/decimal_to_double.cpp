#include "core/decimal_to_double.h"

#include <bit>
#include <limits>

#include "core/big_integer.h"
#include "core/powers_of_ten.h"
#include "core/uint128.h"

namespace tolvane::internal {
namespace {

// Integers of up to 15 digits and powers of ten up to 10^22 are exact in a
// double.
constexpr std::size_t kExactDigits = 15;
constexpr int kMaxExactPower = 22;
constexpr double kExactPowersOfTen[kMaxExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A 64-bit integer holds any 19 digits.
constexpr std::size_t kLeadingDigits = 19;

// A double is mantissa * 2^exponent with a 53-bit mantissa, the exponent of
// its last place running from -1074 (subnormals) to 971.
constexpr int kMantissaBits = 53;
constexpr int kLeastExponent = -1074;
constexpr int kGreatestExponent = 971;

// The double mantissa * 2^exponent, for a mantissa of up to 2^53 that has all
// 53 bits unless the exponent is the least.
double Assemble(std::uint64_t mantissa, int exponent) {
  if (mantissa == std::uint64_t{1} << kMantissaBits) {
    mantissa >>= 1;
    ++exponent;
  }
  if (exponent > kGreatestExponent) {
    return std::numeric_limits<double>::infinity();
  }
  // A subnormal mantissa that has rounded up to 2^52 carries into the
  // exponent field and becomes the least normal double, as it should.
  return std::bit_cast<double>(
      (static_cast<std::uint64_t>(exponent - kLeastExponent) << 52) + mantissa);
}

// Whether digits * 10^power is below (negative), on (zero) or above the
// midpoint (2 * mantissa + 1) * 2^(exponent - 1), exactly.
int CompareWithMidpoint(std::string_view digits, std::int64_t power,
                        std::uint64_t mantissa, int exponent) {
  BigInteger decimal = BigInteger::FromDecimal(digits);
  BigInteger midpoint(2 * mantissa + 1);
  if (power >= 0) {
    decimal.MultiplyByPowerOfFive(static_cast<int>(power));
  } else {
    midpoint.MultiplyByPowerOfFive(static_cast<int>(-power));
  }
  const std::int64_t shift = power - (exponent - 1);
  if (shift > 0) {
    decimal.ShiftLeft(static_cast<int>(shift));
  } else {
    midpoint.ShiftLeft(static_cast<int>(-shift));
  }
  return Compare(decimal, midpoint);
}

}  // namespace

double DecimalToDouble(std::string_view digits, std::int64_t power) {
  const std::size_t count = digits.size();
  // Few digits and a small power, as typed numbers mostly are: an exact
  // integer times or over an exact power of ten, rounded once, is already the
  // nearest double.
  if (count <= kExactDigits && power >= -kMaxExactPower &&
      power <= kMaxExactPower) {
    std::int64_t integer = 0;
    for (const char digit : digits) integer = integer * 10 + (digit - '0');
    double value = static_cast<double>(integer);
    if (power < 0) value /= kExactPowersOfTen[-power];
    if (power > 0) value *= kExactPowersOfTen[power];
    return value;
  }

  // The value lies in [10^(magnitude - 1), 10^magnitude); past 10^309 it is
  // above the largest double, below 10^-324 under half the smallest.
  const std::int64_t magnitude = static_cast<std::int64_t>(count) + power;
  if (magnitude >= 310) return std::numeric_limits<double>::infinity();
  if (magnitude <= -324) return 0;

  // The value is w * 10^q, or lies in [w * 10^q, (w + 1) * 10^q) when digits
  // were cut off.
  const std::size_t leading = count < kLeadingDigits ? count : kLeadingDigits;
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < leading; ++i) {
    w = w * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  }
  const int q =
      static_cast<int>(magnitude - static_cast<std::int64_t>(leading));
  const bool truncated = count > leading;

  // With w normalised to [2^63, 2^64) and 10^q = (P + theta) * 2^s, the
  // product w * (P + theta) is h * 2^64 plus less than 2^65: the exact value
  // of w * 10^q lies in [h, h + 2) * 2^unit_exponent, h in [2^126, 2^128).
  const int zeros = std::countl_zero(w);
  const Uint128 h = MultiplyHigh(w << zeros, PowerOfTen(q));
  const int unit_exponent = BinaryExponentOfTen(q) - zeros + 64;
  // Digits cut off from a w of 19 digits add less than w * 10^q / 10^18,
  // less than (h + 2) / 2^59 units: the value lies below h + 4 + h / 2^59.
  const Uint128 spread =
      truncated ? ShiftRight(h, 59) + Uint128{0, 4} : Uint128{0, 2};

  // Round at the last of 53 bits, or at 2^-1074 for a subnormal.
  const int top = 127 - std::countl_zero(h.high);
  int round_bit = top - (kMantissaBits - 1);
  if (kLeastExponent - unit_exponent > round_bit) {
    round_bit = kLeastExponent - unit_exponent;
  }
  const int exponent = round_bit + unit_exponent;

  // The value lies in [h, h + spread) units; the midpoint that decides lies
  // half a last place above the mantissa's own bits. Where the spread
  // straddles it, only the exact value can tell. Below 2^-1074 the mantissa
  // is 0 and the midpoint 2^-1075.
  std::uint64_t mantissa = 0;
  bool up = false;
  bool decided = false;
  if (round_bit < 128) {
    mantissa = HighBits(h, round_bit);
    const Uint128 below = LowBits(h, round_bit);
    const Uint128 half = HalfUnit(round_bit);
    if (below + spread <= half) {
      decided = true;
    } else if (half < below) {
      up = true;
      decided = true;
    }
  }
  if (!decided) {
    const int order = CompareWithMidpoint(digits, power, mantissa, exponent);
    up = order > 0 || (order == 0 && (mantissa & 1) != 0);
  }
  if (up) ++mantissa;
  return Assemble(mantissa, exponent);
}

}  // namespace tolvane::internal
