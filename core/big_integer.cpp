/*
 * Does the exact arithmetic for comparing two scaled integers. A caller builds each side from
 * decimal digits or a 64-bit value, multiplies by powers of five, shifts for the powers of two,
 * and ends with Compare. The operations work in place, carry through 64-bit intermediates and
 * leave no zero limb on top, zero itself having no limbs; Compare relies on that.
 */
#include "core/big_integer.h"

namespace tolvane::internal {
namespace {

constexpr std::uint32_t kPowersOfTen32[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

constexpr std::uint32_t kPowersOfFive32[] = {
    1,     5,      25,      125,     625,      3125,      15625,
    78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125,
};
constexpr int kLargestFiveExponent = 13;

}  // namespace

BigInteger::BigInteger(std::uint64_t value) {
  while (value != 0) {
    Push(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

// Takes nine digits at a time, as 999999999 still fits 32 bits. "12345678901" becomes 123456789,
// then times 100 plus 1.
BigInteger BigInteger::FromDecimal(std::string_view digits) {
  BigInteger value(0);
  while (!digits.empty()) {
    const std::size_t length = digits.size() < 9 ? digits.size() : 9;
    std::uint32_t chunk = 0;
    for (std::size_t i = 0; i < length; ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    }
    value.MultiplyBy(kPowersOfTen32[length]);
    value.Add(chunk);
    digits.remove_prefix(length);
  }
  return value;
}

// Past the capacity a limb is dropped rather than written out of bounds; the
// callers' operands stay far below it.
void BigInteger::Push(std::uint32_t limb) {
  if (size_ < kCapacity) limbs_[size_++] = limb;
}

void BigInteger::MultiplyBy(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < size_; ++i) {
    // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64.
    const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
    limbs_[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (factor == 0) size_ = 0;
  if (carry != 0) Push(static_cast<std::uint32_t>(carry));
}

void BigInteger::Add(std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (int i = 0; i < size_ && carry != 0; ++i) {
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) Push(static_cast<std::uint32_t>(carry));
}

// The exponent must not be negative. 30 goes as 13 + 13 + 4, since 5^13 is the largest power of
// five in 32 bits.
void BigInteger::MultiplyByPowerOfFive(int exponent) {
  for (; exponent > kLargestFiveExponent; exponent -= kLargestFiveExponent) {
    MultiplyBy(kPowersOfFive32[kLargestFiveExponent]);
  }
  MultiplyBy(kPowersOfFive32[exponent]);
}

void BigInteger::ShiftLeft(int bits) {
  if (size_ == 0 || bits == 0) return;
  const int limb_shift = bits / 32;
  const int bit_shift = bits % 32;
  int new_size = size_ + limb_shift + 1;
  if (new_size > kCapacity) new_size = kCapacity;
  // Runs from the top down because each limb is built from sources at or below its own index,
  // which must still be unshifted. Shifting the single limb 0x80000001 by 33 gives the limbs 0, 2,
  // 1, lowest first.
  for (int i = new_size - 1; i >= 0; --i) {
    const int source = i - limb_shift;
    std::uint64_t pair = 0;
    if (source >= 0 && source < size_)
      pair = std::uint64_t{limbs_[source]} << 32;
    if (source >= 1 && source - 1 < size_) pair |= limbs_[source - 1];
    limbs_[i] = static_cast<std::uint32_t>((pair << bit_shift) >> 32);
  }
  size_ = new_size;
  while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
}

int Compare(const BigInteger& a, const BigInteger& b) {
  // With no zero limb on top, more limbs means a larger number.
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (int i = a.size_ - 1; i >= 0; --i) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace tolvane::internal
