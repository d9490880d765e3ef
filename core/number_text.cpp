// ReadNumber and FormatNumber: how a box's text becomes a double and back.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "core/gain.h"

namespace tolvane {
namespace {

// Enough significant digits to round any decimal correctly to a double; the
// digits past them only matter as "something non-zero follows".
constexpr std::size_t kMaxDigits = 800;

// The written exponent stops growing here. Past it every non-zero number is
// out of range whatever precedes it: the digits before the exponent shift it
// by at most the text's length, so the sum neither overflows nor changes side.
constexpr std::int64_t kWrittenExponentLimit = 100'000'000'000'000'000;

// Integers of up to 15 digits and powers of ten up to 10^22 are exact in a
// double.
constexpr std::size_t kExactDigits = 15;
constexpr int kMaxExactPower = 22;
constexpr double kExactPowersOfTen[kMaxExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Walks a UTF-8 text one character of the number grammar at a time, skipping
// blanks and mapping full-width forms and the user's separator to ASCII.
class Scanner {
 public:
  Scanner(std::string_view text, std::string_view separator)
      : text_(text), separator_(separator == "." ? "" : separator) {}

  // The current character as ASCII ('0'-'9', '.', '+', '-', 'e'), or '\0'
  // for anything that cannot continue a number.
  char Peek() {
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kSignificantDigits = 15;

// Writes the %.15G form of a normal double from its shortest round-trip
// digits, which cost a fraction of a conversion to a given precision, and
// gives the end of the text. Those digits round to the same 15 as the value:
// a 16-digit decimal ending in 5 between the two would itself be a shorter or
// closer round-trip form, or, beside a shorter form, lie more than half an ulp
// away. Only when the shortest form is such a tie can the value lie on either
// side of it; that case, zero and subnormals (whose ulp is too wide for the
// argument) write nothing and give nullptr.
char* WriteFromShortest(double value, char* out) {
  if (!std::isnormal(value)) return nullptr;
  std::array<char, 32> shortest;  // -d.dddddddddddddddde-308
  const char* const end =
      std::to_chars(shortest.data(), shortest.data() + shortest.size(), value,
                    std::chars_format::scientific)
          .ptr;
  const char* p = shortest.data();
  const bool negative = *p == '-';
  if (negative) ++p;
  std::array<char, 17> digits;
  std::size_t count = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  std::from_chars(p + 2, end, exponent);
  if (p[1] == '-') exponent = -exponent;

  if (count > kSignificantDigits) {
    const char next = digits[kSignificantDigits];
    if (next == '5' && count == kSignificantDigits + 1) return nullptr;
    count = kSignificantDigits;
    if (next >= '5') {
      while (count > 0 && digits[count - 1] == '9') --count;
      if (count == 0) {
        digits[count++] = '1';
        ++exponent;
      } else {
        ++digits[count - 1];
      }
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  if (negative) *out++ = '-';
  if (exponent < -4 || exponent >= static_cast<int>(kSignificantDigits)) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      out = std::copy(digits.data() + 1, digits.data() + count, out);
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 3, magnitude).ptr;
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    return std::copy(digits.data(), digits.data() + count, out);
  }
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (count <= integer_digits) {
    out = std::copy(digits.data(), digits.data() + count, out);
    return std::fill_n(out, integer_digits - count, '0');
  }
  out = std::copy(digits.data(), digits.data() + integer_digits, out);
  *out++ = '.';
  return std::copy(digits.data() + integer_digits, digits.data() + count, out);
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

  // Few digits and a small exponent, as typed numbers mostly are: an exact
  // integer times or over an exact power of ten, rounded once, is already the
  // nearest double.
  const std::int64_t power = exponent - static_cast<std::int64_t>(digit_count);
  if (!more_nonzero && digit_count <= kExactDigits &&
      power >= -kMaxExactPower && power <= kMaxExactPower) {
    std::int64_t integer = 0;
    for (std::size_t i = 0; i < digit_count; ++i) {
      integer = integer * 10 + (digits[i] - '0');
    }
    double value = static_cast<double>(integer);
    if (power < 0) value /= kExactPowersOfTen[-power];
    if (power > 0) value *= kExactPowersOfTen[power];
    return negative ? -value : value;
  }
  // 0.d... x 10^e lies in [10^(e-1), 10^e): beyond these it cannot be finite
  // and non-zero, and the exponent stays small enough to print.
  if (exponent > 400 || exponent < -400) return std::nullopt;

  // Hand the digits, now plain and bounded, to a correctly rounding parser,
  // as an integer times a power of ten.
  std::array<char, kMaxDigits + 16> plain;
  char* out = plain.data();
  if (negative) *out++ = '-';
  for (std::size_t i = 0; i < digit_count; ++i) *out++ = digits[i];
  std::int64_t integer_exponent = exponent - digit_count;
  if (more_nonzero) {
    *out++ = '1';
    --integer_exponent;
  }
  *out++ = 'e';
  out = std::to_chars(out, plain.data() + plain.size(), integer_exponent).ptr;

  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), out, value);
  if (error != std::errc() || end != out || std::isinf(value) || value == 0) {
    return std::nullopt;
  }
  return value;
}

std::string FormatNumber(double value, std::string_view decimal_separator) {
  std::array<char, 32> buffer;
  char* end = WriteFromShortest(value, buffer.data());
  if (end == nullptr) {
    end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                        std::chars_format::general, kSignificantDigits)
              .ptr;
    // 1E+300, INF, NAN as %G writes them.
    for (char* p = buffer.data(); p != end; ++p) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
  }
  std::string text(buffer.data(), end);
  if (decimal_separator == ".") return text;
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, decimal_separator);
  return text;
}

}  // namespace tolvane
