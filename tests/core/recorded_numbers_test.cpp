// The core's results, byte for byte, for a few thousand fixed inputs: the
// fuzz corpus, the table tests' texts, random texts and doubles over the
// whole range, ties and midpoints, subnormals and the edges of the exponent
// form. They were recorded from an earlier core of its own, checked against
// the C++ library's conversions on millions of values, and are the same on
// Linux and under Wine; a change to any of them is a change that users see.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/gain.h"
#include "core/number_text.h"
#include "tests/core/visible_text.h"

namespace tolvane {
namespace {

using test::VisibleText;

// A conversion's result text, or its warning.
using Outcome = std::variant<std::string_view, GainWarning>;

constexpr std::string_view kOutOfRange = "out of range";

struct RecordedText {
  std::string_view separator;
  std::string_view text;
  std::string_view read;  // the bits in hex, or kOutOfRange
  Outcome ratio_to_decibels;
  Outcome decibels_to_ratio;
};

struct RecordedDouble {
  std::string_view bits;
  std::string_view separator;
  std::string_view written;
};

constexpr RecordedText kTexts[] = {
#define TOLVANE_RECORDED_TEXTS
#include "tests/core/recorded_numbers.inc"
#undef TOLVANE_RECORDED_TEXTS
};

constexpr RecordedDouble kDoubles[] = {
#define TOLVANE_RECORDED_DOUBLES
#include "tests/core/recorded_numbers.inc"
#undef TOLVANE_RECORDED_DOUBLES
};

constexpr int kMostReported = 10;

std::string Bits(std::optional<double> value) {
  if (!value) return std::string(kOutOfRange);
  char text[17];
  std::snprintf(
      text, sizeof text, "%016llx",
      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(*value)));
  return text;
}

std::string Describe(const ConversionOutcome& outcome) {
  if (const auto* text = std::get_if<std::string>(&outcome)) {
    return VisibleText(*text);
  }
  return "warning " + std::string(MessageText(std::get<GainWarning>(outcome)));
}

std::string Describe(const Outcome& outcome) {
  if (const auto* text = std::get_if<std::string_view>(&outcome)) {
    return VisibleText(*text);
  }
  return "warning " + std::string(MessageText(std::get<GainWarning>(outcome)));
}

TEST(RecordedNumbersTest, TextsReadAndConvertAsRecorded) {
  int different = 0;
  for (const RecordedText& c : kTexts) {
    const std::string read = Bits(ReadNumber(c.text, c.separator));
    const std::string to_decibels =
        Describe(RatioToDecibels(c.text, c.separator));
    const std::string to_ratio = Describe(DecibelsToRatio(c.text, c.separator));
    if (read == c.read && to_decibels == Describe(c.ratio_to_decibels) &&
        to_ratio == Describe(c.decibels_to_ratio)) {
      continue;
    }
    if (++different > kMostReported) continue;
    ADD_FAILURE() << "text " << VisibleText(c.text) << " separator "
                  << VisibleText(c.separator) << ": reads " << read
                  << " (recorded " << c.read << "), in dB " << to_decibels
                  << " (recorded " << Describe(c.ratio_to_decibels)
                  << "), as a ratio " << to_ratio << " (recorded "
                  << Describe(c.decibels_to_ratio) << ")";
  }
  EXPECT_EQ(different, 0) << "of " << std::size(kTexts) << " texts";
}

TEST(RecordedNumbersTest, DoublesAreWrittenAsRecorded) {
  int different = 0;
  for (const RecordedDouble& c : kDoubles) {
    const auto value =
        std::bit_cast<double>(std::stoull(std::string(c.bits), nullptr, 16));
    const std::string written = FormatNumber(value, c.separator);
    if (written == c.written) continue;
    if (++different > kMostReported) continue;
    ADD_FAILURE() << "bits " << c.bits << " separator "
                  << VisibleText(c.separator) << ": written "
                  << VisibleText(written) << ", recorded "
                  << VisibleText(c.written);
  }
  EXPECT_EQ(different, 0) << "of " << std::size(kDoubles) << " doubles";
}

}  // namespace
}  // namespace tolvane
