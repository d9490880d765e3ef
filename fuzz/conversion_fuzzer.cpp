// Feeds arbitrary bytes to the conversions and to ReadNumber, and aborts on
// any outcome that is neither a warning nor a finite number text that reads
// back as itself, or on a text whose number the reference scanner of the
// tests finds otherwise. The first 8 bytes also serve as a double's bit
// pattern, whose written form must be a number text.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/gain.h"
#include "core/number_text.h"
#include "tests/core/reference_number.h"

namespace {

using tolvane::ConversionOutcome;
using tolvane::GainWarning;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool IsNumberCharacter(char c, std::string_view separator) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'E' ||
         separator.find(c) != std::string_view::npos;
}

void CheckOutcome(const ConversionOutcome& outcome,
                  std::string_view separator) {
  if (const auto* warning = std::get_if<GainWarning>(&outcome)) {
    if (tolvane::MessageText(*warning).empty()) Fail("no message", "");
    return;
  }
  const std::string& text = std::get<std::string>(outcome);
  if (text.empty()) Fail("empty result", text);
  for (char c : text) {
    if (!IsNumberCharacter(c, separator)) Fail("not a number text", text);
  }
  // Results lie well inside the normal range, where 15 digits read back to a
  // double that writes them again.
  const std::optional<double> value = tolvane::ReadNumber(text, separator);
  if (!value || !std::isfinite(*value)) Fail("result does not read", text);
  if (tolvane::FormatNumber(*value, separator) != text) {
    Fail("result does not read back as itself", text);
  }
}

// A finite double is written with the number's characters alone, and the
// text reads back as a double that writes it again.
void CheckFormat(double value, std::string_view separator) {
  if (!std::isfinite(value)) return;
  const std::string written = tolvane::FormatNumber(value, separator);
  for (char c : written) {
    if (!IsNumberCharacter(c, separator)) Fail("not a number text", written);
  }
  const std::optional<double> again = tolvane::ReadNumber(written, separator);
  if (!again) {
    // Only the top of the range rounds past the largest double in 15 digits.
    const std::string top = tolvane::FormatNumber(
        std::copysign(std::numeric_limits<double>::max(), value), separator);
    if (written != top) Fail("written number does not read", written);
    return;
  }
  if (tolvane::FormatNumber(*again, separator) != written) {
    Fail("written number does not read back as itself", written);
  }
}

// ReadNumber finds the number that the tests' plainly written scanner finds.
void CheckRead(std::string_view text, std::string_view separator) {
  const std::optional<double> value = tolvane::ReadNumber(text, separator);
  const std::optional<double> expected =
      tolvane::test::ReferenceRead(text, separator);
  if (value.has_value() != expected.has_value() ||
      (value && std::bit_cast<std::uint64_t>(*value) !=
                    std::bit_cast<std::uint64_t>(*expected))) {
    Fail("read otherwise than the reference scanner reads", text);
  }
  if (!value) return;
  if (!std::isfinite(*value)) Fail("read a non-finite number", text);
  CheckFormat(*value, separator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view separator : {".", ","}) {
    CheckOutcome(tolvane::RatioToDecibels(text, separator), separator);
    CheckOutcome(tolvane::DecibelsToRatio(text, separator), separator);
    CheckRead(text, separator);
  }
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    for (const std::string_view separator : {".", ","}) {
      CheckFormat(value, separator);
    }
  }
  // Without a comma in it the separator makes no difference.
  if (text.find(',') == std::string_view::npos) {
    const std::optional<double> with_stop = tolvane::ReadNumber(text, ".");
    const std::optional<double> with_comma = tolvane::ReadNumber(text, ",");
    if (with_stop.has_value() != with_comma.has_value() ||
        (with_stop && std::signbit(*with_stop) != std::signbit(*with_comma)) ||
        (with_stop && *with_stop != *with_comma)) {
      Fail("the separator changed a text without it", text);
    }
  }
  return 0;
}
