#pragma once

#include <string>

namespace cantelo::platform {

// UTF-8 <-> wide text (UTF-32 in wchar_t here). Invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace cantelo::platform
