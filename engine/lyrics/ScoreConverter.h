#pragma once

#include <string>

#include "engine/lyrics/LyricConverterManager.h"

namespace nwsinger2 {

// Converts the lyrics of a whole score: phrase by phrase through the
// converters of its language list, then gives every rest its silence or
// pause phoneme.
class ScoreConverter {
public:
    ScoreConverter() = default;
    virtual ~ScoreConverter() = default;

    bool Initialize(const std::string& languages, StreamDictionary& dictionary, const Configuration& configuration) {
        return manager_.Initialize(languages, dictionary, configuration);
    }
    // Label notes that already hold syllables are left as they are. A
    // converter that fails leaves its notes to the fallback, so this is
    // always true.
    virtual bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last);
    const ICharRange* GetCharRange(const std::string& encoding) const { return manager_.GetCharRange(encoding); }
    const LyricConverterManager& GetManager() const { return manager_; }

    // Hands the notes of a run without converted notes to converter phrase
    // by phrase.
    static void ConvertPhrases(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                               ConvertableIterator last);

private:
    static void AddRestPhonemes(ConvertableIterator first, ConvertableIterator last, const std::string& silence);

    LyricConverterManager manager_;
};

}  // namespace nwsinger2
