#pragma once

#include "engine/lyrics/ILyricConverter.h"

namespace nwsinger2 {

// The fallback: takes every language and gives each unconverted label note
// its bracketed pronunciation, or the placeholder phoneme "xx".
class UnknownLyricConverter : public ILyricConverter {
public:
    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override;
    bool IsSupportedLanguage(int32_t language) const override;
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override;
};

}  // namespace nwsinger2
