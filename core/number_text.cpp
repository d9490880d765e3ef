// ReadNumber and FormatNumber: how a box's text becomes a double and back.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/decimal_to_double.h"
#include "core/fifteen_digits.h"
#include "core/gain.h"

namespace tolvane {
namespace {

// Enough significant digits to round any decimal correctly to a double; the
// digits past them only matter as "something non-zero follows", which one
// more digit 1 stands for.
constexpr std::size_t kMaxDigits = internal::kMaxDecimalDigits - 1;

// The written exponent stops growing here. Past it every non-zero number is
// out of range whatever precedes it: the digits before the exponent shift it
// by at most the text's length, so the sum neither overflows nor changes side.
constexpr std::int64_t kWrittenExponentLimit = 100'000'000'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks a UTF-8 text one character of the number grammar at a time, skipping
// blanks and mapping full-width forms and the user's separator to ASCII.
class Scanner {
 public:
  Scanner(std::string_view text, std::string_view separator)
      : text_(text), separator_(separator == "." ? "" : separator) {}

  // The current character as ASCII ('0'-'9', '.', '+', '-', 'e'), or '\0'
  // for anything that cannot continue a number.
  char Peek() {
    // Plain digits, most of what a box holds, need no classifying.
    if (pos_ < text_.size() && IsDigit(text_[pos_])) {
      current_ = text_[pos_];
      length_ = 1;
      return current_;
    }
    while (true) {
      Classify();
      if (current_ != ' ') return current_;
      pos_ += length_;
    }
  }

  void Advance() { pos_ += length_; }
  std::size_t position() const { return pos_; }
  void Rewind(std::size_t pos) { pos_ = pos; }

 private:
  void Classify() {
    current_ = '\0';
    length_ = 1;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
        current_ = ' ';
        return;
      case '.':
      case '+':
      case '-':
        current_ = c;
        return;
      case 'E':
      case 'e':
        current_ = 'e';
        return;
      default:
        break;
    }
    if (c >= '0' && c <= '9') {
      current_ = c;
      return;
    }
    const std::string_view rest = text_.substr(pos_);
    if (!separator_.empty() &&
        rest.substr(0, separator_.size()) == separator_) {
      current_ = '.';
      length_ = separator_.size();
      return;
    }
    if (rest.size() < 3) return;
    const auto b0 = static_cast<unsigned char>(rest[0]);
    const auto b1 = static_cast<unsigned char>(rest[1]);
    const auto b2 = static_cast<unsigned char>(rest[2]);
    length_ = 3;
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {  // U+3000 ideographic space
      current_ = ' ';
    } else if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x90 && b2 <= 0x99) {
      current_ = static_cast<char>('0' + (b2 - 0x90));  // U+FF10-U+FF19
    } else if (b0 == 0xEF && b1 == 0xBC && b2 == 0x8E) {
      current_ = '.';  // U+FF0E
    } else if (b0 == 0xEF && b1 == 0xBC && b2 == 0x8B) {
      current_ = '+';  // U+FF0B
    } else if (b0 == 0xEF && b1 == 0xBC && b2 == 0x8D) {
      current_ = '-';  // U+FF0D
    } else if ((b0 == 0xEF && b1 == 0xBC && b2 == 0xA5) ||
               (b0 == 0xEF && b1 == 0xBD && b2 == 0x85)) {
      current_ = 'e';  // U+FF25, U+FF45
    } else {
      length_ = 1;
    }
  }

  std::string_view text_;
  std::string_view separator_;
  std::size_t pos_ = 0;
  char current_ = '\0';
  std::size_t length_ = 1;
};

constexpr std::size_t kSignificantDigits = 15;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Writes `value`, below 10^8, as eight digits with leading zeros, two at a
// time and in parallel rather than one after another.
inline void WriteEightDigits(std::uint32_t value, char* out) {
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// Room for the longest form, -d.ddddddddddddddE-308, and for the fixed-size
// copies below, which may write past the end of the text.
constexpr std::size_t kFormBytes = 64;

// Writes the %.15G form of a finite double other than zero and gives the end
// of the text: exponent form below 1E-04 and from 1E+15 on, judged after the
// rounding, and no trailing zeros. Every copy moves 16 bytes, which the
// compiler does in one instruction; only the end pointer depends on the
// length.
char* WriteFifteenDigits(double value, char* out) {
  if (std::signbit(value)) *out++ = '-';
  const internal::FifteenDigits rounded =
      internal::RoundToFifteenDigits(std::fabs(value));
  std::array<char, 32> written{};
  WriteEightDigits(static_cast<std::uint32_t>(rounded.digits / 100'000'000),
                   written.data());
  WriteEightDigits(static_cast<std::uint32_t>(rounded.digits % 100'000'000),
                   written.data() + 8);
  const char* const digits = written.data() + 1;  // past the leading 0
  std::size_t count = kSignificantDigits;
  while (count > 1 && digits[count - 1] == '0') --count;

  const int exponent = rounded.exponent;
  if (exponent < -4 || exponent >= static_cast<int>(kSignificantDigits)) {
    out[0] = digits[0];
    out[1] = '.';
    std::memcpy(out + 2, digits + 1, 16);
    out += count > 1 ? count + 1 : 1;
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    std::memcpy(out, kDigitPairs + 2 * (magnitude % 100), 2);
    return out + 2;
  }
  if (exponent < 0) {
    const auto zeros = static_cast<std::size_t>(-exponent);  // one before "."
    std::memcpy(out, "0.000", 5);
    std::memcpy(out + zeros + 1, digits, 16);
    return out + zeros + 1 + count;
  }
  // The digits past `count` are the zeros that a whole number ends in.
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  std::memcpy(out, digits, 16);
  if (count <= integer_digits) return out + integer_digits;
  out[integer_digits] = '.';
  std::memcpy(out + integer_digits + 1, digits + integer_digits, 16);
  return out + count + 1;
}

// What %.15G writes for zero, infinity and NaN.
std::string_view ZeroOrNonFiniteText(double value) {
  const bool negative = std::signbit(value);
  if (value == 0) return negative ? "-0" : "0";
  if (std::isinf(value)) return negative ? "-INF" : "INF";
  return negative ? "-NAN" : "NAN";
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text,
                                 std::string_view decimal_separator) {
  Scanner scan(text, decimal_separator);
  bool negative = false;
  if (const char c = scan.Peek(); c == '+' || c == '-') {
    negative = c == '-';
    scan.Advance();
  }

  // The value is 0.<digits> x 10^exponent, leading zeros dropped.
  std::array<char, kMaxDigits + 1> digits;
  std::size_t digit_count = 0;
  bool more_nonzero = false;
  std::int64_t exponent = 0;
  bool any_digit = false;
  bool seen_point = false;
  for (char c = scan.Peek();; c = scan.Peek()) {
    if (IsDigit(c)) {
      any_digit = true;
      if (digit_count == 0 && c == '0') {
        if (seen_point) --exponent;
      } else {
        if (digit_count < kMaxDigits) {
          digits[digit_count++] = c;
        } else if (c != '0') {
          more_nonzero = true;
        }
        if (!seen_point) ++exponent;
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
    scan.Advance();
  }
  if (!any_digit) return 0.0;

  // An exponent letter belongs to the number only when digits follow it.
  if (scan.Peek() == 'e') {
    const std::size_t before_letter = scan.position();
    scan.Advance();
    bool exponent_negative = false;
    if (const char c = scan.Peek(); c == '+' || c == '-') {
      exponent_negative = c == '-';
      scan.Advance();
    }
    if (IsDigit(scan.Peek())) {
      std::int64_t written = 0;
      for (char c = scan.Peek(); IsDigit(c); c = scan.Peek()) {
        if (written < kWrittenExponentLimit) written = written * 10 + (c - '0');
        scan.Advance();
      }
      exponent += exponent_negative ? -written : written;
    } else {
      scan.Rewind(before_letter);
    }
  }

  if (digit_count == 0) return negative ? -0.0 : 0.0;

  // 0.d... x 10^e lies in [10^(e-1), 10^e): beyond these it cannot be finite
  // and non-zero.
  if (exponent > 400 || exponent < -400) return std::nullopt;

  if (more_nonzero) digits[digit_count++] = '1';
  const double value = internal::DecimalToDouble(
      std::string_view(digits.data(), digit_count),
      exponent - static_cast<std::int64_t>(digit_count));
  if (std::isinf(value) || value == 0) return std::nullopt;
  return negative ? -value : value;
}

std::string FormatNumber(double value, std::string_view decimal_separator) {
  std::array<char, kFormBytes> buffer;
  const std::string_view form =
      std::isfinite(value) && value != 0
          ? std::string_view(
                buffer.data(),
                static_cast<std::size_t>(
                    WriteFifteenDigits(value, buffer.data()) - buffer.data()))
          : ZeroOrNonFiniteText(value);
  const std::size_t point = form.find('.');
  if (decimal_separator == "." || point == std::string_view::npos) {
    return std::string(form);
  }
  std::string text;
  text.reserve(form.size() - 1 + decimal_separator.size());
  text.append(form.substr(0, point));
  text.append(decimal_separator);
  text.append(form.substr(point + 1));
  return text;
}

}  // namespace tolvane
