// The powers of ten that reading and writing numbers scale by, as 128-bit
// significands truncated from the exact values, worked out by the compiler.
#ifndef TOLVANE_CORE_POWERS_OF_TEN_H_
#define TOLVANE_CORE_POWERS_OF_TEN_H_

#include <array>
#include <bit>
#include <cstdint>

#include "core/uint128.h"

namespace tolvane::internal {

// Writing scales by 10^-295 to 10^338, reading by 10^-342 to 10^308.
inline constexpr int kMinPowerOfTen = -342;
inline constexpr int kMaxPowerOfTen = 340;

// 10^q = (PowerOfTen(q) + theta) * 2^BinaryExponentOfTen(q) with 0 <= theta < 1
// and PowerOfTen(q) in [2^127, 2^128): floor(q * log2(10)) - 127.
constexpr int BinaryExponentOfTen(int q) { return ((q * 217706) >> 16) - 127; }

namespace powers_of_ten_detail {

constexpr int kPowerCount = kMaxPowerOfTen - kMinPowerOfTen + 1;

// Large enough for 5^340 and for 2^1024, the numerator of the reciprocals.
constexpr int kLimbs = 33;
constexpr int kReciprocalBits = 1024;

struct Exact {
  std::uint32_t limbs[kLimbs] = {};  // least significant first
};

constexpr int BitWidth(const Exact& x) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (x.limbs[i] != 0) return i * 32 + std::bit_width(x.limbs[i]);
  }
  return 0;
}

constexpr std::uint32_t LimbAt(const Exact& x, int index) {
  return index >= 0 && index < kLimbs ? x.limbs[index] : 0;
}

// The 32 bits of x from bit `from` up; bits below bit 0 read as zeros.
constexpr std::uint32_t Bits32(const Exact& x, int from) {
  const int index = from >= 0 ? from / 32 : -((31 - from) / 32);
  const int offset = from - index * 32;
  const std::uint64_t pair =
      (std::uint64_t{LimbAt(x, index + 1)} << 32) | LimbAt(x, index);
  return static_cast<std::uint32_t>(pair >> offset);
}

// floor(x / 2^(BitWidth(x) - 128)): the leading 128 bits, truncated.
constexpr Uint128 Leading128(const Exact& x) {
  const int top = BitWidth(x);
  return {(std::uint64_t{Bits32(x, top - 32)} << 32) | Bits32(x, top - 64),
          (std::uint64_t{Bits32(x, top - 96)} << 32) | Bits32(x, top - 128)};
}

constexpr void MultiplyByFive(Exact& x) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : x.limbs) {
    const std::uint64_t product = std::uint64_t{limb} * 5 + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
}

constexpr void DivideByFive(Exact& x) {
  std::uint64_t remainder = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    const std::uint64_t dividend = (remainder << 32) | x.limbs[i];
    x.limbs[i] = static_cast<std::uint32_t>(dividend / 5);
    remainder = dividend % 5;
  }
}

struct Table {
  std::array<Uint128, kPowerCount> significands{};
  bool exponents_agree = true;  // with BinaryExponentOfTen, for every q
};

// 10^q = 5^q * 2^q: the leading bits of 5^q, kept exact by multiplying up.
// 10^-j = 2^-j / 5^j: the leading bits of floor(2^1024 / 5^j); dividing the
// floor of the previous quotient by 5 again gives the floor of the next one.
constexpr Table MakeTable() {
  Table table;
  Exact power;
  power.limbs[0] = 1;
  for (int q = 0; q <= kMaxPowerOfTen; ++q) {
    table.significands[q - kMinPowerOfTen] = Leading128(power);
    if (BitWidth(power) - 128 + q != BinaryExponentOfTen(q)) {
      table.exponents_agree = false;
    }
    MultiplyByFive(power);
  }
  Exact reciprocal;
  reciprocal.limbs[kReciprocalBits / 32] = 1;
  for (int j = 1; j <= -kMinPowerOfTen; ++j) {
    DivideByFive(reciprocal);
    table.significands[-j - kMinPowerOfTen] = Leading128(reciprocal);
    if (BitWidth(reciprocal) - 128 - kReciprocalBits - j !=
        BinaryExponentOfTen(-j)) {
      table.exponents_agree = false;
    }
  }
  return table;
}

inline constexpr Table kTable = MakeTable();
static_assert(kTable.exponents_agree);

}  // namespace powers_of_ten_detail

// For kMinPowerOfTen <= q <= kMaxPowerOfTen: see BinaryExponentOfTen.
inline Uint128 PowerOfTen(int q) {
  return powers_of_ten_detail::kTable.significands[q - kMinPowerOfTen];
}

}  // namespace tolvane::internal

#endif  // TOLVANE_CORE_POWERS_OF_TEN_H_
