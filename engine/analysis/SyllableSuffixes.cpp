#include "engine/analysis/SyllableSuffixes.h"

#include <cstdlib>
#include <string_view>

#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/lyrics/LyricConverterManager.h"

namespace nwsinger2 {

namespace {

// The number a syllable's text stands for, read the way C's atoi reads it;
// of a two-character text only the last character counts.
long SyllableNumber(const std::string& text) {
    const char* digits = text.size() == 2 ? text.c_str() + 1 : text.c_str();
    return std::strtol(digits, nullptr, 10);
}

}  // namespace

bool AppendSyllableSuffixes(const ScoreSyllableLabeler& syllable, const LyricConverterManager& converters,
                            std::vector<std::string>& suffixes) {
    bool ok = true;
    bool vowelSeen = false;
    for (const ScorePhonemeLabeler& phoneme : syllable.GetPhonemes()) {
        std::string& suffix = suffixes.emplace_back();
        if (!vowelSeen && phoneme.GetKind() == std::string_view(kPhonemeKindVowel)) {
            vowelSeen = true;
            const long number = SyllableNumber(syllable.GetText());
            ok = converters.IsConvertible(static_cast<uint64_t>(number), syllable.GetLanguage(), suffix);
        }
    }
    return ok;
}

}  // namespace nwsinger2
