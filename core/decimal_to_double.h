// Rounds a decimal to the nearest double, ties to even, as strtod does.
#ifndef TOLVANE_CORE_DECIMAL_TO_DOUBLE_H_
#define TOLVANE_CORE_DECIMAL_TO_DOUBLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvane::internal {

inline constexpr std::size_t kMaxDecimalDigits = 801;

// The double nearest to digits * 10^power, where `digits` holds 1 to
// kMaxDecimalDigits ASCII digits, the first not 0. Gives infinity past the
// largest double and 0 below half the smallest.
double DecimalToDouble(std::string_view digits, std::int64_t power);

}  // namespace tolvane::internal

#endif  // TOLVANE_CORE_DECIMAL_TO_DOUBLE_H_
