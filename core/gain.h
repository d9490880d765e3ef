// Gain conversion between an amplitude ratio and decibels: the checks, the
// formulas and the warnings. Pure functions on UTF-8 texts; no state, no
// locale, no GUI. The numbers are read and written by number_text.h.
#ifndef TOLVANE_CORE_GAIN_H_
#define TOLVANE_CORE_GAIN_H_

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

}  // namespace tolvane

#endif  // TOLVANE_CORE_GAIN_H_
