#pragma once

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/lyrics/GraphemeToPinyinConverter.h"

namespace nwsinger2 {

// Bopomofo (zhuyin) syllables to pinyin; the tone comes from the mark after
// the syllable (or the neutral mark before it), tone 1 when there is none.
class BopomofoToPinyinConverter : public GraphemeToPinyinConverter {
public:
    static constexpr size_t kToneCount = 5;

    explicit BopomofoToPinyinConverter(ILyricConverter* next);

    // BOPOMOFO_TONE_SYMBOLS_0 to _4 (marks separated by ",") and
    // BOPOMOFO_NEUTRAL_TONE_SYMBOL.
    void Configure(const Configuration& configuration);
    void Clear() override;
    Result Lookup(const std::string& text) const override;

private:
    std::vector<std::vector<std::string>> toneSymbols_;
    std::string neutralSymbol_;
};

}  // namespace nwsinger2
