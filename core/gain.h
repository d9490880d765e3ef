// Gain conversion between an amplitude ratio and decibels: the checks, the
// formulas, the reading of a box's text and the text form of a result.
// Pure functions on UTF-8 texts; no state, no locale, no GUI.
#ifndef TOLVANE_CORE_GAIN_H_
#define TOLVANE_CORE_GAIN_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvane {

// Why a conversion was refused. Each member has one fixed message.
enum class GainWarning {
  RatioMissing,
  RatioZero,
  DecibelsMissing,
  DecibelsTooHigh,
  RatioNegative,
  NumberOutOfRange,
  DecibelsTooLow,
};

// The result text for the other box, or the one warning to show instead.
using ConversionOutcome = std::variant<std::string, GainWarning>;

// Every warning is shown under this title.
inline constexpr std::string_view kWarningTitle = "警告";

// The UTF-8 message shown for `warning`.
std::string_view MessageText(GainWarning warning);

// Converts the whole text of the ratio box into the decibel text.
// Gives a warning for an empty, zero, negative or unreadable ratio.
ConversionOutcome RatioToDecibels(std::string_view ratio_text,
                                  std::string_view decimal_separator = ".");

// Converts the whole text of the decibel box into the ratio text.
// Gives a warning for an empty or unreadable text, above 6000 dB, or so low
// that the ratio is no longer a normal double.
ConversionOutcome DecibelsToRatio(std::string_view decibel_text,
                                  std::string_view decimal_separator = ".");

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

#endif  // TOLVANE_CORE_GAIN_H_
