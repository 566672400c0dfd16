/*
 * Turns raw bytes into a string in one of two ways, chosen for the whole text by a single check.
 * The length is settled first, so the check and either decoding see the same bytes.
 */
#include "app/common/TextFromBytes.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "platform/WideText.h"

namespace cantelo {

namespace {

constexpr unsigned char kFirstControlByte = 0x80;
constexpr unsigned char kLastControlByte = 0x9f;

// Windows-1252 from 0x80 to 0x9f; the five bytes it leaves undefined keep their
// Latin-1 control characters.
constexpr juce::juce_wchar kWindows1252Controls[] = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                                     0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                                     0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                                     0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

juce::juce_wchar Windows1252Character(unsigned char byte) {
    // Byte 0x80 picks entry 0, 0x20ac, while 0xe9 lies outside the range and is its own code
    // point, as in Latin-1.
    if (byte >= kFirstControlByte && byte <= kLastControlByte) return kWindows1252Controls[byte - kFirstControlByte];
    return byte;
}

}  // namespace

juce::String TextFromBytes(const char* data, size_t size) {
    if (data == nullptr) return {};
    // Stops at size, so the data needs no terminator.
    const size_t length = strnlen(data, size);
    // JUCE takes the byte count as an int.
    const int bytes = static_cast<int>(juce::jmin(length, static_cast<size_t>(std::numeric_limits<int>::max())));
    if (cantelo::platform::IsWellFormedUtf8(std::string_view(data, static_cast<size_t>(bytes))))
        return juce::String::fromUTF8(data, bytes);
    juce::String text;
    // No character of the table needs more than three bytes in UTF-8, so this is the upper bound.
    text.preallocateBytes(static_cast<size_t>(bytes) * 3);
    for (int i = 0; i < bytes; ++i)
        text += juce::String::charToString(Windows1252Character(static_cast<unsigned char>(data[i])));
    return text;
}

juce::String TextFromBytes(const std::string& bytes) {
    return TextFromBytes(bytes.data(), bytes.size());
}

}  // namespace cantelo
