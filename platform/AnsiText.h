#pragma once

#include <string>

namespace cantelo::platform {

// The code page that text without a declared character set is taken in:
// Japanese Windows text (Shift_JIS with the Windows extensions).
constexpr const char kAnsiCodePage[] = "CP932";

// Text in kAnsiCodePage, up to its first zero byte, as UTF-8. A byte that
// starts no character of the code page, or a character cut off at the end,
// becomes U+FFFD; the empty string when the converter is unavailable.
std::string AnsiToUtf8(const std::string& text);

}  // namespace cantelo::platform
