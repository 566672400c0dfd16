/*
 * Turns UTF-8 test text into UTF-16 bytes in either byte order, so tests can feed one document to
 * a reader in several encodings.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/WideText.h"

namespace nwsynthesisdata::testing {

// The UTF-16 bytes of a UTF-8 text, with or without a byte-order mark.
inline std::string ToUtf16(const std::string& utf8, bool littleEndian, bool withMark) {
    std::string bytes;
    auto put = [&](uint32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    };
    if (withMark) put(0xFEFF);
    for (const wchar_t c : cantelo::platform::Utf8ToWide(utf8)) {
        const auto codePoint = static_cast<uint32_t>(c);
        if (codePoint < 0x10000) {
            put(codePoint);
        } else {
            // U+1F3B5 becomes D83C DFB5. Where wchar_t has 16 bits no value gets here, and units
            // pass through the branch above.
            put(0xD800 | ((codePoint - 0x10000) >> 10));
            put(0xDC00 | ((codePoint - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

}  // namespace nwsynthesisdata::testing
