// ReadNumber and FormatNumber: how a box's text becomes a double and back.
#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace tolvane {
namespace {

// Enough significant digits to round any decimal correctly to a double (767
// can decide a tie); the digits past them only matter as "something non-zero
// follows", which one more digit 1 stands for. So a text of any length is
// read from a short copy.
constexpr std::size_t kMaxDigits = 800;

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
  // Room for the digits, the one that stands for the rest, and "e-NNNN".
  std::array<char, kMaxDigits + 1 + 8> digits;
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
  // The digits stand for the integer digits * 10^(exponent - digit_count).
  char* const end = digits.data() + digit_count;
  *end = 'e';
  char* const last =
      std::to_chars(end + 1, digits.data() + digits.size(),
                    exponent - static_cast<std::int64_t>(digit_count))
          .ptr;
  double value = 0;
  const std::from_chars_result read =
      std::from_chars(digits.data(), last, value);
  if (read.ec != std::errc() || std::isinf(value) || value == 0) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::string FormatNumber(double value, std::string_view decimal_separator) {
  // Room for the longest form, -d.ddddddddddddddE-308.
  std::array<char, 32> buffer;
  const char* const end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::general, 15)
          .ptr;
  std::string text(static_cast<const char*>(buffer.data()), end);
  // In capitals, as the program has always written them: 1E+300, INF.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (const std::size_t point = text.find('.');
      point != std::string::npos && decimal_separator != ".") {
    text.replace(point, 1, decimal_separator);
  }
  return text;
}

}  // namespace tolvane
