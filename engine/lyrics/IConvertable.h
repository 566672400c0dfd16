#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ICharRange.h"
#include "engine/lyrics/ScorePhonemeInfo.h"
#include "engine/score/ScoreSyllabic.h"

namespace nwsinger2 {

// Explicit pronunciations of a lyric: one phoneme list per syllable.
using PronunciationLists = std::vector<std::vector<std::string>>;

// One label note as the lyric converters see it: what it says, and where its
// syllables go.
class IConvertable {
public:
    virtual ~IConvertable() = default;

    virtual bool IsRest() const = 0;
    // True once the note holds at least one syllable.
    virtual bool IsConverted() const = 0;
    // Moves bracketed pronunciations out of the lyric into the pronunciation
    // lists; charRange steps over multi-byte characters (null: byte steps).
    virtual bool ApplyPronunciation(const ICharRange* charRange) = 0;
    // The lyric without its bracketed parts.
    virtual std::string GetLyric() const = 0;
    virtual int32_t GetLanguage() const = 0;
    virtual ScoreSyllabic GetSyllabic() const = 0;
    virtual bool HasBreath() const = 0;
    virtual const PronunciationLists& GetPronunciations() const = 0;
    // Appends one syllable; language 0 when the converter gives none, text
    // such as a tone number or a flag byte.
    virtual void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                             const std::string& text) = 0;
};

using ConvertableList = std::vector<IConvertable*>;
using ConvertableIterator = ConvertableList::const_iterator;

}  // namespace nwsinger2
