// What ReadNumber must give, with a scanner of its own written as plainly as
// can be: it finds the characters of the number, and std::from_chars rounds
// them. The fuzzer holds ReadNumber to it.
#ifndef TOLVANE_TESTS_CORE_REFERENCE_NUMBER_H_
#define TOLVANE_TESTS_CORE_REFERENCE_NUMBER_H_

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tolvane::test {

// The text's characters of the number grammar as plain ASCII: blanks left
// out, full-width forms and the separator as their twins, up to the first
// character that is none of these.
inline std::string PlainNumberCharacters(std::string_view text,
                                         std::string_view separator) {
  std::string plain;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const std::string_view rest = text.substr(i);
    if (c == ' ' || c == '\t' || c == '\n') {
      ++i;
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
      plain += c;
      ++i;
    } else if (c == 'e' || c == 'E') {
      plain += 'e';
      ++i;
    } else if (separator != "." && rest.starts_with(separator)) {
      plain += '.';
      i += separator.size();
    } else if (rest.starts_with("\xE3\x80\x80")) {  // ideographic space
      i += 3;
    } else if (rest.starts_with("\xEF\xBD\x85")) {  // ｅ
      plain += 'e';
      i += 3;
    } else if (rest.size() >= 3 && rest.starts_with("\xEF\xBC")) {
      const auto last = static_cast<unsigned char>(rest[2]);
      if (last >= 0x90 && last <= 0x99) {
        plain += static_cast<char>('0' + (last - 0x90));
      } else if (last == 0x8E) {
        plain += '.';
      } else if (last == 0x8B) {
        plain += '+';
      } else if (last == 0x8D) {
        plain += '-';
      } else if (last == 0xA5) {
        plain += 'e';
      } else {
        break;
      }
      i += 3;
    } else {
      break;
    }
  }
  return plain;
}

// ReadNumber's rule with std::from_chars doing the rounding: the longest
// leading [+-]digits[.digits][e[+-]digits] with a digit in its mantissa, 0
// without one, and nullopt for a number with a non-zero digit that rounds to
// infinity or to 0.
inline std::optional<double> ReferenceRead(std::string_view text,
                                           std::string_view separator = ".") {
  const std::string plain = PlainNumberCharacters(text, separator);
  std::size_t i = 0;
  bool negative = false;
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) {
    negative = plain[i] == '-';
    ++i;
  }
  std::string number = negative ? "-" : "";
  bool any_digit = false;
  bool nonzero_digit = false;
  bool seen_point = false;
  for (; i < plain.size(); ++i) {
    const char c = plain[i];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      nonzero_digit = nonzero_digit || c != '0';
    } else if (c != '.' || seen_point) {
      break;
    }
    seen_point = seen_point || c == '.';
    number += c;
  }
  if (!any_digit) return 0.0;
  const std::size_t mantissa_length = number.size();
  if (i < plain.size() && plain[i] == 'e') {
    std::size_t j = i + 1;
    if (j < plain.size() && (plain[j] == '+' || plain[j] == '-')) ++j;
    if (j < plain.size() && plain[j] >= '0' && plain[j] <= '9') {
      number += plain.substr(i);
    }
  }
  double value = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::invalid_argument ||
      end < number.data() + mantissa_length) {
    std::fprintf(stderr, "std::from_chars refuses \"%s\"\n", number.c_str());
    std::abort();
  }
  if (error == std::errc::result_out_of_range || std::isinf(value) ||
      (value == 0 && nonzero_digit)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace tolvane::test

#endif  // TOLVANE_TESTS_CORE_REFERENCE_NUMBER_H_
