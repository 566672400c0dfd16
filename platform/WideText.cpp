/*
 * Converts between UTF-8 and wide text one character at a time. The three readers share DecodeOne,
 * which moves the index past what it consumed and reports through valid: Utf8ToWide ignores that
 * flag and keeps the replacement characters, while TryUtf8ToWide and IsWellFormedUtf8 stop at the
 * first false. WideToUtf8 goes the other way through EncodeOne.
 */
#include "platform/WideText.h"

#include <cstdint>
#include <string_view>

namespace cantelo::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one character at index, advancing it; malformed input yields U+FFFD,
// consumes one byte (the whole sequence for an overlong or out-of-range value)
// and clears valid.
char32_t DecodeOne(std::string_view text, size_t& index, bool& valid) {
    valid = false;
    const auto lead = static_cast<unsigned char>(text[index]);
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++index;
        valid = true;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // minimum is the smallest value that needs this length. The bytes C0 80 decode to 0, below
        // 0x80, and so are refused as overlong.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++index;
        return kReplacement;
    }
    if (index + length > text.size()) {
        ++index;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[index + i]);
        if (!IsContinuation(byte)) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: E3 41 42 gives U+FFFD, "A", "B".
            ++index;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
        value = (value << 6) | (byte & 0x3F);
    }
    index += length;
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || surrogate) return kReplacement;
    valid = true;
    return value;
}

// Appends one to four bytes. A surrogate or a value above 0x10FFFF is swapped for U+FFFD first, so
// it comes out as EF BF BD.
void EncodeOne(char32_t value, std::string& out) {
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = kReplacement;
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring wide;
    // Enough for any input, since each decoded character consumes at least one byte.
    wide.reserve(text.size());
    bool valid = true;
    for (size_t index = 0; index < text.size();) wide += static_cast<wchar_t>(DecodeOne(text, index, valid));
    return wide;
}

bool TryUtf8ToWide(const std::string& text, std::wstring& wide) {
    wide.clear();
    wide.reserve(text.size());
    bool valid = true;
    for (size_t index = 0; index < text.size();) {
        const char32_t value = DecodeOne(text, index, valid);
        if (!valid) {
            wide.clear();
            return false;
        }
        wide += static_cast<wchar_t>(value);
    }
    return true;
}

bool IsWellFormedUtf8(std::string_view text) {
    bool valid = true;
    // Empty text never enters the loop and counts as well formed.
    for (size_t index = 0; index < text.size() && valid;) DecodeOne(text, index, valid);
    return valid;
}

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    // Only a lower bound: a character may take up to four bytes, and the string then grows.
    out.reserve(text.size());
    for (wchar_t c : text) EncodeOne(static_cast<char32_t>(c), out);
    return out;
}

}  // namespace cantelo::platform
