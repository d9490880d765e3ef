#include "core/powers_of_ten.h"

#include <gtest/gtest.h>

#include "core/big_integer.h"

namespace tolvane::internal {
namespace {

BigInteger Big(Uint128 value, std::uint32_t plus) {
  BigInteger big(value.high);
  big.ShiftLeft(32);
  big.Add(static_cast<std::uint32_t>(value.low >> 32));
  big.ShiftLeft(32);
  big.Add(static_cast<std::uint32_t>(value.low));
  big.Add(plus);
  return big;
}

// Whether p * 2^s lies below 10^q (negative), on it or above it, worked out
// by multiplying up, where the table divides down.
int CompareWithPowerOfTen(BigInteger p, int s, int q) {
  BigInteger power(1);
  if (q >= 0) {
    power.MultiplyByPowerOfFive(q);
  } else {
    p.MultiplyByPowerOfFive(-q);
  }
  if (s > q) {
    p.ShiftLeft(s - q);
  } else {
    power.ShiftLeft(q - s);
  }
  return Compare(p, power);
}

// Every entry is its power truncated to 128 bits: P * 2^s <= 10^q <
// (P + 1) * 2^s with P in [2^127, 2^128).
TEST(PowersOfTenTest, EachEntryIsItsPowerTruncated) {
  for (int q = kMinPowerOfTen; q <= kMaxPowerOfTen; ++q) {
    const Uint128 p = PowerOfTen(q);
    const int s = BinaryExponentOfTen(q);
    EXPECT_EQ(p.high >> 63, 1u) << "10^" << q;
    EXPECT_LE(CompareWithPowerOfTen(Big(p, 0), s, q), 0) << "10^" << q;
    EXPECT_GT(CompareWithPowerOfTen(Big(p, 1), s, q), 0) << "10^" << q;
  }
}

}  // namespace
}  // namespace tolvane::internal
