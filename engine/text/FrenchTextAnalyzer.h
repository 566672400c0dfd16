#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/CharReplacer.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/FrenchPhraseAnalyzer.h"
#include "engine/text/FrenchPronunciationAnalyzer.h"
#include "engine/text/FrenchUnknownWordAnalyzer.h"
#include "engine/text/IStructuredTextAnalyzer.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordDictionary.h"

namespace nwsinger2 {

// The French text analyser (language 6, "fr_FR"): words, syllables and
// phonemes of a structured text with liaison and elision, acoustic phrases
// from punctuation or from a given phoneme sequence, and the written
// syllables of a single word.
//
// Language data, under "fr_FR": "/dict.bin" (version, configuration, word-ID
// map, system dictionary, letter-to-sound analyser), "/user.dict" (optional,
// text) and "/ssep.bin" (syllable CRF). Everything the analyser is configured
// with comes from "/dict.bin"; the caller's configuration changes nothing.
class FrenchTextAnalyzer : public IStructuredTextAnalyzer, public ISyllableSeparator {
public:
    FrenchTextAnalyzer();
    FrenchTextAnalyzer(const FrenchTextAnalyzer&) = delete;
    FrenchTextAnalyzer& operator=(const FrenchTextAnalyzer&) = delete;
    ~FrenchTextAnalyzer() override;

    // Clears, then reads the streams. False at the first step that fails
    // (what was read before stays until the next Clear); a missing or
    // unreadable "/dict.bin" is a false result, while a missing "/ssep.bin"
    // and stream faults of the user dictionary or the CRF model throw.
    bool Load(StreamDictionary& dictionary);
    // Throws StreamException for an unsupported version or a bad form.
    void LoadCompiledDictFromStream(IInputStream& stream);
    void Clear();

    bool Analyze(StructuredText& text, const std::vector<std::string>* givenPhonemes) override;
    std::string NormalizeText(const std::string& text) const override;
    int32_t GetLanguage() const override;
    const Utf8CharRange& GetCharRange() const override { return charRange_; }
    // French has no caller-side settings: true, and nothing changes.
    virtual bool SetConfiguration(const Configuration& configuration);

    bool Separate(const std::string& text, std::vector<uint64_t>& boundaries) override;
    // Boundaries from the first candidate of the word that has a "SYLLABLE"
    // entry (1-based character numbers, "|" between them).
    bool GetDictionarySyllableBoundaries(const WordDictionary& dictionary, const std::string& text,
                                         std::vector<uint64_t>& boundaries) const;
    // Boundaries from the syllable CRF, one row per character.
    bool GetSyllableBoundaries(const std::string& text, std::vector<uint64_t>& boundaries);

    // Follows a sung phoneme sequence ("sil" around it, "pau" between words)
    // over the analysed words: a word ends an acoustic phrase exactly when a
    // "pau" stands before the next word. True when the whole sequence was
    // matched.
    static bool ApplyPhonemeSequence(const std::vector<std::string>& phonemes, StructuredText& text);

    // The configuration read from "/dict.bin"; the lyric side reads its
    // vowel lists from it.
    const Configuration& GetConfiguration() const { return configuration_; }
    const std::vector<std::string>& GetMultibyteChars() const { return multibyteChars_; }

private:
    bool LoadMultibyteChars();

    Configuration configuration_;
    StringIdTree wordIds_;
    CharReplacer charReplacer_;
    WordDictionary systemDictionary_;
    WordDictionary userDictionary_;
    CrfClassifier syllableCrf_;
    FrenchUnknownWordAnalyzer unknownWordAnalyzer_;
    FrenchPronunciationAnalyzer pronunciationAnalyzer_;
    StringConverter lowerCase_;
    FrenchPhraseAnalyzer phraseAnalyzer_;
    std::vector<std::string> multibyteChars_;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
