// Rounds a double to 15 significant digits, ties to even, as printf's %.15G
// does: on the exact binary value, never on a shorter decimal form of it.
#ifndef TOLVANE_CORE_FIFTEEN_DIGITS_H_
#define TOLVANE_CORE_FIFTEEN_DIGITS_H_

#include <cstdint>

namespace tolvane::internal {

struct FifteenDigits {
  std::uint64_t digits = 0;  // from 10^14 to 10^15 - 1
  int exponent = 0;          // the value is digits * 10^(exponent - 14)
};

// For a finite `value` above 0; anything else gives a meaningless result.
FifteenDigits RoundToFifteenDigits(double value);

}  // namespace tolvane::internal

#endif  // TOLVANE_CORE_FIFTEEN_DIGITS_H_
