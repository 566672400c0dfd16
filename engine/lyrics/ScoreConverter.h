#pragma once

#include <cstdint>
#include <string>

#include "engine/lyrics/LyricConverterManager.h"

namespace nwsinger2 {

// Converts the lyrics of a whole score: phrase by phrase through the
// converters of its language list, then gives every rest its silence or
// pause phoneme.
class KeptPhraseConversions;

class ScoreConverter {
public:
    ScoreConverter();
    virtual ~ScoreConverter() = default;

    bool Initialize(const std::string& languages, StreamDictionary& dictionary, const Configuration& configuration);
    // Label notes that already hold syllables are left as they are. A
    // converter that fails leaves its notes to the fallback, so this is
    // always true.
    virtual bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last);
    // The same conversion, with the phrases kept from the last conversion
    // of the same song given again instead of converted (null: none kept).
    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last,
                 KeptPhraseConversions* kept);
    // Converts a run of label notes again, within a song converted before:
    // its notes' pronunciations applied, its first note the start of a phrase
    // and its last a rest that ends one (or the song's last note), as the
    // whole conversion would convert them. kept, when given, gives the
    // phrases it holds and keeps those converted.
    void ConvertAgain(const std::string& encoding, ConvertableIterator first, ConvertableIterator last,
                      KeptPhraseConversions* kept);
    // Names the converters' state: no two converters, and no two
    // initialisations of one, share one.
    uint64_t GetState() const { return state_; }
    const ICharRange* GetCharRange(const std::string& encoding) const { return manager_.GetCharRange(encoding); }
    const LyricConverterManager& GetManager() const { return manager_; }

    // Hands the notes of a run without converted notes to converter phrase
    // by phrase.
    static void ConvertPhrases(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                               ConvertableIterator last);
    // Calls visit(first, last) with the sung notes of each phrase of a run, as
    // ConvertPhrases hands them on. A phrase ends at a rest, except inside a
    // word: a rest between a "begin" note and its "end" note neither ends the
    // phrase nor joins it.
    template <typename Visit>
    static void ForEachPhrase(ConvertableIterator first, ConvertableIterator last, Visit&& visit);

private:
    static void AddRestPhonemes(ConvertableIterator first, ConvertableIterator last, const std::string& silence);

    LyricConverterManager manager_;
    uint64_t state_;
};

template <typename Visit>
void ScoreConverter::ForEachPhrase(ConvertableIterator first, ConvertableIterator last, Visit&& visit) {
    ConvertableList phrase;
    phrase.reserve(static_cast<size_t>(last - first));
    bool inWord = false;
    for (ConvertableIterator it = first; it != last; ++it) {
        IConvertable& note = **it;
        const ScoreSyllabic syllabic = note.GetSyllabic();
        const bool keep = inWord && syllabic != ScoreSyllabic::kEnd;
        if (note.IsRest()) {
            if (!keep && !phrase.empty()) {
                visit(phrase.cbegin(), phrase.cend());
                phrase.clear();
            }
        } else {
            phrase.push_back(&note);
        }
        inWord = syllabic == ScoreSyllabic::kBegin ? true : keep;
    }
    if (!phrase.empty()) visit(phrase.cbegin(), phrase.cend());
}

}  // namespace nwsinger2
