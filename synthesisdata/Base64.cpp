/*
 * Decodes Base64 by shifting six bits per character into an accumulator and taking a byte out
 * whenever eight or more bits are waiting.
 */
#include "synthesisdata/Base64.h"

#include <cstdint>

namespace nwsynthesisdata {

namespace {

constexpr int kNotInAlphabet = -1;
constexpr int kBitsPerCharacter = 6;
constexpr int kBitsPerByte = 8;

int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return kNotInAlphabet;
}

}  // namespace

std::string DecodeBase64Prefix(const std::string& text) {
    std::string bytes;
    uint32_t bits = 0;
    int pending = 0;
    for (const char c : text) {
        const int value = ValueOf(c);
        if (value == kNotInAlphabet) break;
        // Old bits are never cleared: they shift out at the top, and the mask below hides the
        // rest. For "TQ", 19 and 16 make 1232 with 12 bits pending; 1232 >> 4 is 77, "M", and the
        // last four bits are dropped.
        bits = (bits << kBitsPerCharacter) | static_cast<uint32_t>(value);
        pending += kBitsPerCharacter;
        if (pending >= kBitsPerByte) {
            pending -= kBitsPerByte;
            bytes += static_cast<char>((bits >> pending) & 0xFF);
        }
    }
    return bytes;
}

}  // namespace nwsynthesisdata
