// The one place where texts cross between the program's UTF-8 and the
// UTF-16 of the wide Win32 calls.
#ifndef TOLVANE_UI_WIN32_UTF16_H_
#define TOLVANE_UI_WIN32_UTF16_H_

#include <string>
#include <string_view>

namespace tolvane::win32 {

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view utf16);

}  // namespace tolvane::win32

#endif  // TOLVANE_UI_WIN32_UTF16_H_
