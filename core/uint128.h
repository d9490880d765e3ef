// A 128-bit unsigned integer with the few operations that the conversions
// between doubles and decimals need, on any compiler.
#ifndef TOLVANE_CORE_UINT128_H_
#define TOLVANE_CORE_UINT128_H_

#include <cstdint>

namespace tolvane::internal {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// The full product of two 64-bit integers.
constexpr Uint128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64),
          static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t a_low = a & 0xFFFFFFFF;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFF;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle =
      (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
  return {
      a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
      (middle << 32) | (low_low & 0xFFFFFFFF)};
#endif
}

// floor(a * b / 2^64): the top 128 bits of the 192-bit product, exactly.
constexpr Uint128 MultiplyHigh(std::uint64_t a, Uint128 b) {
  Uint128 top = Multiply(a, b.high);
  const std::uint64_t carry = Multiply(a, b.low).high;
  top.low += carry;
  if (top.low < carry) ++top.high;
  return top;
}

constexpr bool operator<(Uint128 a, Uint128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}
constexpr bool operator<=(Uint128 a, Uint128 b) { return !(b < a); }

// The sum; the callers' operands are far below 2^128.
constexpr Uint128 operator+(Uint128 a, Uint128 b) {
  a.low += b.low;
  a.high += b.high + (a.low < b.low ? 1 : 0);
  return a;
}

// For 0 < bits < 64: the value shifted right.
constexpr Uint128 ShiftRight(Uint128 a, int bits) {
  return {a.high >> bits, (a.high << (64 - bits)) | (a.low >> bits)};
}

// For 64 < bits < 128: the value shifted right, which fits 64 bits.
constexpr std::uint64_t HighBits(Uint128 a, int bits) {
  return a.high >> (bits - 64);
}

// For 64 < bits < 128: the value modulo 2^bits.
constexpr Uint128 LowBits(Uint128 a, int bits) {
  return {a.high & ((std::uint64_t{1} << (bits - 64)) - 1), a.low};
}

// For 64 < bits < 128: 2^(bits - 1), half of the unit of HighBits.
constexpr Uint128 HalfUnit(int bits) {
  return {std::uint64_t{1} << (bits - 65), 0};
}

}  // namespace tolvane::internal

#endif  // TOLVANE_CORE_UINT128_H_
