// Shows a text in a failure message with its blanks and non-ASCII bytes made
// visible, so that the failing input can be typed in again.
#ifndef TOLVANE_TESTS_CORE_VISIBLE_TEXT_H_
#define TOLVANE_TESTS_CORE_VISIBLE_TEXT_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace tolvane::test {

// Shows at most `shown_bytes` of the text, saying so when it is longer.
inline std::string VisibleText(std::string_view text,
                               std::size_t shown_bytes = 120) {
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < shown_bytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '"' || c == '\\') {
      shown += '\\';
      shown += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    }
  }
  shown += '"';
  if (text.size() > shown_bytes) {
    shown += " (" + std::to_string(text.size()) + " bytes, first " +
             std::to_string(shown_bytes) + " shown)";
  }
  return shown;
}

}  // namespace tolvane::test

#endif  // TOLVANE_TESTS_CORE_VISIBLE_TEXT_H_
