#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lyrics/IConvertable.h"
#include "engine/lyrics/ILanguageInfo.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// One syllable on its way from the text analyser to a label note.
class ScoreSyllable {
public:
    // Bits 0x1 and 0x2 are the language's marks.
    static constexpr int64_t kFirstOfWord = 0x10;
    static constexpr int64_t kLastOfWord = 0x20;

    ScoreSyllable() = default;
    ScoreSyllable(std::vector<std::string> phonemeNames, int64_t syllableFlags)
        : phonemes(std::move(phonemeNames)), flags(syllableFlags) {}
    virtual ~ScoreSyllable() = default;

    // The analysed syllable's phoneme names, and its "_lang_dependent_flag".
    void Set(const StructuredText::Syllable& analysed);
    // Hands the phonemes to the note through the language info; the
    // syllable's text is its flags in hexadecimal.
    void AddToNote(const ILanguageInfo& info, IConvertable& note, uint32_t noteFlags) const;

    std::vector<std::string> phonemes;
    int64_t flags = 0;
};

}  // namespace nwsinger2
