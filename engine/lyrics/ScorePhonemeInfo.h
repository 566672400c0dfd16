#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace nwsinger2 {

// Phoneme kinds that converters give: vowel, consonant, silence, pause, and
// the empty kind of the fallback converter. Other kinds pass through.
constexpr const char* kPhonemeKindVowel = "v";
constexpr const char* kPhonemeKindConsonant = "c";
constexpr const char* kPhonemeKindSilence = "s";
constexpr const char* kPhonemeKindPause = "p";
constexpr const char* kPhonemeKindBreath = "b";

// One phoneme as a converter hands it to a label note.
class ScorePhonemeInfo {
public:
    ScorePhonemeInfo(std::string kindText, std::string phonemeText, uint32_t flagWord)
        : kind(std::move(kindText)), phoneme(std::move(phonemeText)), flags(flagWord) {}
    ScorePhonemeInfo(const ScorePhonemeInfo&) = default;
    ScorePhonemeInfo& operator=(const ScorePhonemeInfo&) = default;
    virtual ~ScorePhonemeInfo() = default;

    std::string kind;
    std::string phoneme;
    // Score-flag word of the lyric the phoneme came from.
    uint32_t flags = 0;
};

}  // namespace nwsinger2
