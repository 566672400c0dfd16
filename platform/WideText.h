#pragma once

#include <string>
#include <string_view>

namespace cantelo::platform {

// UTF-8 <-> wide text (UTF-32 in wchar_t here). Invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
// Strict form: false (and an empty result) on the first malformed sequence,
// overlong form, encoded surrogate or value above U+10FFFF.
bool TryUtf8ToWide(const std::string& text, std::wstring& wide);
// The same strict rule without decoding into a result.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace cantelo::platform
