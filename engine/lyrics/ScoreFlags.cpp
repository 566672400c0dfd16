/*
 * Translates between the flag symbols in a lyric, a 32-bit flag word and its text forms. Parsing
 * and formatting both walk the one symbol table and take each mask from GetScoreFlagBit, so a
 * symbol's place in the table fixes its bit. The PhonemeFlag helpers work on single bits of the
 * same word in place.
 */
#include "engine/lyrics/ScoreFlags.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace nwsinger2 {

namespace {

constexpr uint32_t kTopBit = 31;
constexpr uint32_t kBit28 = 1u << 28;
constexpr uint32_t kBit31 = 1u << 31;
constexpr int kHexDigitBits = 4;
constexpr int kTopByteShift = 24;
constexpr uint32_t kHexDigitMask = 0xF;

// The order is the encoding: "#" at index 3 is bit 28, "(A)" at index 8 is bit 23 and "(X)" at
// index 31 is bit 0. Moving an entry changes the meaning of words already formatted.
constexpr std::array<std::string_view, kScoreFlagSymbolCount> kSymbols = {
    "",    "=",   "+",   "#",   "$",   "@",   "^",   "%",   "(A)", "(B)", "(C)", "(D)", "(E)", "(F)", "(G)", "(H)",
    "(I)", "(J)", "(K)", "(L)", "(M)", "(N)", "(O)", "(P)", "(Q)", "(R)", "(S)", "(T)", "(U)", "(V)", "(W)", "(X)",
};

uint32_t CheckedMask(uint64_t index) {
    const uint32_t mask = GetScoreFlagBit(index);
    if (mask == 0) throw std::logic_error("Invalid score flag.");
    return mask;
}

}  // namespace

uint32_t ParseScoreFlagSymbols(std::string& text, const ICharRange* charRange) {
    uint32_t flags = 0;
    size_t position = 0;
    while (position < text.size()) {
        bool taken = false;
        for (uint64_t i = 0; i < kSymbols.size(); ++i) {
            const std::string_view symbol = kSymbols[i];
            if (symbol.empty() || text.compare(position, symbol.size(), symbol.data(), symbol.size()) != 0) continue;
            flags |= CheckedMask(i);
            text.erase(position, symbol.size());
            taken = true;
            break;
        }
        // The position stays put after an erase, because the text behind the symbol has moved up
        // to it. Thus "a#(A)" becomes "a" and gives 0x10800000.
        if (taken) continue;
        position += charRange != nullptr ? charRange->GetCharLength(static_cast<uint8_t>(text[position])) : 1;
    }
    return flags;
}

std::string FormatScoreFlagSymbols(uint32_t flags) {
    std::string symbols;
    for (uint64_t i = 0; i < kSymbols.size(); ++i) {
        if ((flags & GetScoreFlagBit(i)) != 0) symbols += kSymbols[i];
    }
    return symbols;
}

uint32_t GetScoreFlagBit(uint64_t index) {
    // The range test comes first, since a larger index would make the subtraction wrap and the
    // shift undefined.
    return index < kScoreFlagSymbolCount ? 1u << (kTopBit - index) : 0;
}

uint32_t ParseBinaryString(const std::string& text) {
    uint32_t value = 0;
    for (size_t i = 0; i < text.size() && i < kScoreFlagSymbolCount; ++i) {
        if (text[i] != '0' && text[i] != '1') break;
        // Digits enter from the right, so a short text fills the low bits: "101" gives 5, not the
        // top three bits.
        value = (value << 1) | static_cast<uint32_t>(text[i] - '0');
    }
    return value;
}

std::string FormatBinaryString(uint32_t flags) {
    std::string text;
    for (uint64_t i = 0; i < kScoreFlagSymbolCount; ++i) text += (flags & GetScoreFlagBit(i)) != 0 ? '1' : '0';
    return text;
}

std::string FormatTopByteHex(uint32_t flags) {
    static const char kDigits[] = "0123456789abcdef";
    const uint32_t top = flags >> kTopByteShift;
    return {kDigits[(top >> kHexDigitBits) & kHexDigitMask], kDigits[top & kHexDigitMask]};
}

namespace PhonemeFlag {

void SetBit28(uint32_t& flags) {
    flags |= kBit28;
}

void ClearBit28(uint32_t& flags) {
    flags &= ~kBit28;
}

void SetBit31(uint32_t& flags) {
    flags |= kBit31;
}

bool IsBit28Clear(uint32_t flags) {
    return (flags & kBit28) == 0;
}

}  // namespace PhonemeFlag

}  // namespace nwsinger2
