#include "core/gain.h"

#include <cmath>
#include <limits>
#include <optional>

#include "core/number_text.h"

namespace tolvane {
namespace {

double TenToThe(double exponent) {
#if defined(__MINGW32__)
  // mingw-w64's pow multiplies out whole exponents and drifts by up to a few
  // hundred ulps, so that -6000 dB would show as 1.00000000000003E-300; its
  // long double pow stays within an ulp of the double result.
  return static_cast<double>(
      std::pow(10.0L, static_cast<long double>(exponent)));
#else
  return std::pow(10.0, exponent);
#endif
}

}  // namespace

std::string_view MessageText(GainWarning warning) {
  switch (warning) {
    case GainWarning::RatioMissing:
      return "请先输入增益倍数！";
    case GainWarning::RatioZero:
      return "增益倍数不能为0！";
    case GainWarning::DecibelsMissing:
      return "请先输入dB数！";
    case GainWarning::DecibelsTooHigh:
      return "超过上限6000dB！";
    case GainWarning::RatioNegative:
      return "增益倍数不能为负数！";
    case GainWarning::NumberOutOfRange:
      return "数值超出可计算的范围！";
    case GainWarning::DecibelsTooLow:
      return "dB数过低，增益倍数无法表示！";
  }
  return {};
}

ConversionOutcome RatioToDecibels(std::string_view ratio_text,
                                  std::string_view decimal_separator) {
  if (ratio_text.empty()) return GainWarning::RatioMissing;
  const std::optional<double> ratio = ReadNumber(ratio_text, decimal_separator);
  if (!ratio) return GainWarning::NumberOutOfRange;
  if (*ratio == 0) return GainWarning::RatioZero;
  if (*ratio < 0) return GainWarning::RatioNegative;
  // Product first, then the quotient: this is what makes 1000 give
  // 59.99999999999999, which the 15-digit form shows as 60.
  const double x = std::log(*ratio);
  const double y = std::log(10.0);
  return FormatNumber((20 * x) / y, decimal_separator);
}

ConversionOutcome DecibelsToRatio(std::string_view decibel_text,
                                  std::string_view decimal_separator) {
  if (decibel_text.empty()) return GainWarning::DecibelsMissing;
  const std::optional<double> decibels =
      ReadNumber(decibel_text, decimal_separator);
  if (!decibels) return GainWarning::NumberOutOfRange;
  if (*decibels > 6000) return GainWarning::DecibelsTooHigh;
  const double ratio = TenToThe(*decibels / 20);
  // Below the normal range the ratio loses digits and soon becomes 0.
  if (ratio < std::numeric_limits<double>::min()) {
    return GainWarning::DecibelsTooLow;
  }
  return FormatNumber(ratio, decimal_separator);
}

}  // namespace tolvane
