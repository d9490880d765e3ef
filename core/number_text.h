// How a box's text becomes a double and a result becomes text: the program's
// own rule for what a number looks like, with the rounding left to the
// standard library. Pure functions on UTF-8 texts; no locale.
#ifndef TOLVANE_CORE_NUMBER_TEXT_H_
#define TOLVANE_CORE_NUMBER_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Reads the number at the start of `text`; blanks anywhere are ignored and
// the rest after the number is ignored. A text without a leading number reads
// as 0. Gives nullopt for a non-zero number that rounds to infinity or to 0.
// The full stop and `decimal_separator` both serve as the decimal point.
std::optional<double> ReadNumber(std::string_view text,
                                 std::string_view decimal_separator = ".");

// Writes `value` with at most 15 significant digits in its shortest form,
// switching to exponent form (1E+300, 1E-05) where printf's %.15G does, and
// with `decimal_separator` as the decimal point.
std::string FormatNumber(double value,
                         std::string_view decimal_separator = ".");

}  // namespace tolvane

#endif  // TOLVANE_CORE_NUMBER_TEXT_H_
