#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// Wide strings hold UTF-32 code points in std::wstring (wchar_t is 32 bits on
// the platforms we build for); they are used for file names and library names.

constexpr uint32_t kUtf8CodePage = 65001;

// Strict: invalid input throws std::runtime_error "Failed to convert char
// string to wide char string."; so does any code page but UTF-8. The text
// ends at its first zero byte.
std::wstring ConvertMultiByteToWide(const std::string& text, uint32_t codePage);
std::wstring ConvertUtf8ToWide(const std::string& text);

// UTF-16 code units (little-endian when littleEndian, else big-endian) to
// UTF-8. outputLength holds the capacity of output on entry and the bytes
// written on return. A full output buffer ends the conversion with true, even
// in the middle of a character; a high surrogate that is last or is not
// followed by a low surrogate ends it with false. A lone low surrogate is
// encoded like any other unit; an odd last byte is ignored.
// The UTF-8 bytes of one code point (up to four bytes; no checks).
std::string EncodeUtf8(uint32_t codePoint);

bool ConvertUtf16ToUtf8(bool littleEndian, const void* input, uint64_t inputLength, void* output,
                        uint64_t& outputLength);

}  // namespace nwsinger2
