#include "core/fifteen_digits.h"

#include <bit>

#include "core/big_integer.h"
#include "core/powers_of_ten.h"
#include "core/uint128.h"

namespace tolvane::internal {
namespace {

constexpr std::uint64_t kLeast = 100'000'000'000'000;    // 10^14
constexpr std::uint64_t kBound = 1'000'000'000'000'000;  // 10^15

// floor(log10(2^e)) for |e| <= 2620.
constexpr int FloorLog10OfPowerOfTwo(int e) { return (e * 315653) >> 20; }

// Whether mantissa * 2^exponent * 10^q is below (negative), on (zero) or
// above integer + 1/2, exactly.
int CompareWithMidpoint(std::uint64_t mantissa, int exponent, int q,
                        std::uint64_t integer) {
  BigInteger scaled(mantissa);
  BigInteger midpoint(2 * integer + 1);
  if (q >= 0) {
    scaled.MultiplyByPowerOfFive(q);
  } else {
    midpoint.MultiplyByPowerOfFive(-q);
  }
  // Twice the scaled value against 2 * integer + 1.
  const int shift = exponent + q + 1;
  if (shift > 0) {
    scaled.ShiftLeft(shift);
  } else {
    midpoint.ShiftLeft(-shift);
  }
  return Compare(scaled, midpoint);
}

// value * 10^q for value = m * 2^e: with 10^q = (P + theta) * 2^s, the
// product m * (P + theta) is h * 2^64 plus less than 2^65, so the scaled value
// lies in [h, h + 2) * 2^-point, 64 < point < 128.
struct Scaled {
  Uint128 h;
  int point = 0;
};

Scaled Scale(std::uint64_t m, int e, int q) {
  return {MultiplyHigh(m, PowerOfTen(q)), -(e + BinaryExponentOfTen(q) + 64)};
}

}  // namespace

FifteenDigits RoundToFifteenDigits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto field = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa =
      field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = field == 0 ? -1074 : field - 1075;

  // value = m * 2^e with m in [2^63, 2^64) lies in [2^(e + 63), 2^(e + 64)),
  // so its decimal exponent is k or k + 1, and value * 10^(14 - k) lies in
  // [10^14, 10^16).
  const int zeros = std::countl_zero(mantissa);
  const std::uint64_t m = mantissa << zeros;
  const int e = exponent - zeros;
  int q = 14 - FloorLog10OfPowerOfTwo(e + 63);
  Scaled scaled = Scale(m, e, q);
  std::uint64_t integer = HighBits(scaled.h, scaled.point);
  // A whole part of 10^15 or more is only there when the exponent is k + 1.
  if (integer >= kBound) {
    --q;
    scaled = Scale(m, e, q);
    integer = HighBits(scaled.h, scaled.point);
  }

  std::uint64_t digits = integer;
  if (integer < kLeast) {
    // The scaled value is at least 10^14 and less than 2 units above h, whose
    // whole part is 10^14 - 1: it rounds to 10^14.
    digits = kLeast;
  } else {
    const Uint128 fraction_part = LowBits(scaled.h, scaled.point);
    const Uint128 half = HalfUnit(scaled.point);
    bool up = false;
    if (half < fraction_part) {
      up = true;
    } else if (half < fraction_part + Uint128{0, 2}) {
      // Within 2 units of the midpoint, or on it: only the exact value tells.
      const int order = CompareWithMidpoint(mantissa, exponent, q, integer);
      up = order > 0 || (order == 0 && (integer & 1) != 0);
    }
    if (up) ++digits;
  }

  int decimal_exponent = 14 - q;
  if (digits == kBound) {
    digits = kLeast;
    ++decimal_exponent;
  }
  return {digits, decimal_exponent};
}

}  // namespace tolvane::internal
