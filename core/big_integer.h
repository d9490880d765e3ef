// A non-negative integer of up to 3200 bits, for the rare exact comparisons
// that decide how a number rounds when a 128-bit estimate cannot.
#ifndef TOLVANE_CORE_BIG_INTEGER_H_
#define TOLVANE_CORE_BIG_INTEGER_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvane::internal {

class BigInteger {
 public:
  // Room for 801 decimal digits or 5^1124 times a 54-bit integer, and the
  // shift that lines either up with the other side of a comparison.
  static constexpr int kCapacity = 100;  // 32-bit limbs

  explicit BigInteger(std::uint64_t value);

  // The integer that ASCII `digits` write in decimal.
  static BigInteger FromDecimal(std::string_view digits);

  void MultiplyBy(std::uint32_t factor);
  void Add(std::uint32_t addend);
  void MultiplyByPowerOfFive(int exponent);
  void ShiftLeft(int bits);

  // Negative, zero or positive as a is less than, equal to or greater than b.
  friend int Compare(const BigInteger& a, const BigInteger& b);

 private:
  void Push(std::uint32_t limb);

  std::array<std::uint32_t, kCapacity> limbs_;  // least significant first
  int size_ = 0;                                // no zero limb on top
};

}  // namespace tolvane::internal

#endif  // TOLVANE_CORE_BIG_INTEGER_H_
