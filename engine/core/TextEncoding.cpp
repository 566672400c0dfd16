/*
 * Converts between text encodings: UTF-8 to wide strings through the platform layer, and UTF-16 to
 * UTF-8 by hand. The second path reads one unit at a time, joins surrogate pairs into a code
 * point, encodes that with EncodeUtf8 and copies the bytes out under a capacity check.
 */
#include "engine/core/TextEncoding.h"

#include <stdexcept>

#include "platform/WideText.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kHighSurrogateLast = 0xDBFF;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kLowSurrogateLast = 0xDFFF;

// Builds the unit from single bytes, so the input needs no alignment and the byte order of the
// machine does not matter: 41 00 read as little-endian gives 0x0041.
uint32_t ReadUnit(const uint8_t* bytes, bool littleEndian) {
    return littleEndian ? (bytes[0] | (bytes[1] << 8)) : ((bytes[0] << 8) | bytes[1]);
}

// Appends the UTF-8 form of codePoint byte by byte; false once the output is full.
bool PutUtf8(uint32_t codePoint, uint8_t* output, uint64_t capacity, uint64_t& written) {
    for (char byte : EncodeUtf8(codePoint)) {
        if (written >= capacity) return false;
        output[written++] = static_cast<uint8_t>(byte);
    }
    return true;
}

}  // namespace

std::wstring ConvertMultiByteToWide(const std::string& text, uint32_t codePage) {
    const std::string untilZero(text.c_str());
    // Empty text returns before the code page is looked at, so here an unsupported page does not
    // throw.
    if (untilZero.empty()) return std::wstring();
    std::wstring wide;
    if (codePage != kUtf8CodePage || !cantelo::platform::TryUtf8ToWide(untilZero, wide)) {
        throw std::runtime_error("Failed to convert char string to wide char string.");
    }
    return wide;
}

std::wstring ConvertUtf8ToWide(const std::string& text) {
    return ConvertMultiByteToWide(text, kUtf8CodePage);
}

bool ConvertUtf16ToUtf8(bool littleEndian, const void* input, uint64_t inputLength, void* output,
                        uint64_t& outputLength) {
    const auto* in = static_cast<const uint8_t*>(input);
    auto* out = static_cast<uint8_t*>(output);
    // outputLength is both the capacity and the running count, so the capacity must be saved
    // before the reset. After a false return it still tells how many bytes were written.
    const uint64_t capacity = outputLength;
    const uint64_t units = inputLength / 2;
    outputLength = 0;
    for (uint64_t u = 0; u < units; ++u) {
        uint32_t codePoint = ReadUnit(in + 2 * u, littleEndian);
        if (codePoint >= kHighSurrogateFirst && codePoint <= kHighSurrogateLast) {
            if (u + 1 >= units) return false;
            const uint32_t low = ReadUnit(in + 2 * (u + 1), littleEndian);
            if (low < kLowSurrogateFirst || low > kLowSurrogateLast) return false;
            // Each surrogate carries ten bits of the code point less 0x10000: D83D DE00 gives
            // (0x3D << 10 | 0x200) + 0x10000 = 0x1F600.
            codePoint = (((codePoint & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
            ++u;
        }
        // A capacity of 2 for U+20AC leaves E2 82 in the output and returns true, so true does not
        // prove that everything fitted.
        if (!PutUtf8(codePoint, out, capacity, outputLength)) return true;
    }
    return true;
}

// The lead byte marks the length and holds the top bits; each following byte holds six more bits
// under 0x80. U+20AC takes the three-byte branch and becomes E2 82 AC.
std::string EncodeUtf8(uint32_t codePoint) {
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

}  // namespace nwsinger2
