#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ICharRange.h"

namespace nwsinger2 {

// Flag symbols written at the end of a lyric ("#", "(A)" ...) mark how a
// syllable is sung. They travel as a 32-bit word, one bit per symbol; symbol
// index i stands for bit 31 - i, and index 0 has no symbol.

constexpr uint64_t kScoreFlagSymbolCount = 32;

// Removes every flag symbol from text and returns the bits of those found.
// charRange steps over multi-byte characters so that a symbol byte inside
// one is never matched; null steps byte by byte.
uint32_t ParseScoreFlagSymbols(std::string& text, const ICharRange* charRange);
// The symbols of the set bits, from bit 31 down.
std::string FormatScoreFlagSymbols(uint32_t flags);
// The mask of bit 31 - index; 0 for an index outside 0..31.
uint32_t GetScoreFlagBit(uint64_t index);

// Up to 32 leading "0"/"1" characters, most significant first.
uint32_t ParseBinaryString(const std::string& text);
// Exactly 32 characters "0"/"1", bit 31 first.
std::string FormatBinaryString(uint32_t flags);
// Bits 31..24 as two lower-case hexadecimal digits.
std::string FormatTopByteHex(uint32_t flags);

namespace PhonemeFlag {

void SetBit28(uint32_t& flags);
void ClearBit28(uint32_t& flags);
void SetBit31(uint32_t& flags);
bool IsBit28Clear(uint32_t flags);

}  // namespace PhonemeFlag

}  // namespace nwsinger2
