#pragma once

#include <cstdint>
#include <string>

#include "engine/lyrics/IConvertable.h"

namespace nwsinger2 {

// Turns the lyrics of label notes into syllables of phonemes for the
// languages it supports.
class ILyricConverter {
public:
    virtual ~ILyricConverter() = default;

    // Converts the label notes of [first, last) by calling AddSyllable on
    // them; encoding is the score's text encoding.
    virtual bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) = 0;
    // The phoneme rests receive.
    virtual void GetSilencePhoneme(std::string& out) const = 0;
    virtual bool IsSupportedLanguage(int32_t language) const = 0;
    // False for an unsupported language; otherwise the converter's mark
    // string for markBits goes into out.
    virtual bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const = 0;
};

}  // namespace nwsinger2
