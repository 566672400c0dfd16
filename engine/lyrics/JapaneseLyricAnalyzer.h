#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/TrieTree.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/MacronTable.h"
#include "engine/lyrics/PhonemeTable.h"

namespace nwsinger2 {

class InfoAdder;

// Japanese lyrics (kana, and romaji when asked for) to syllables. Besides
// reading the lyric through the phoneme table it lets a note without lyric,
// or one that starts with a long-vowel mark, hold on the previous note's
// vowel; drops a vowel marked as reduced into the next syllable; keeps a
// geminate with the syllable before it; and turns score marks into flags.
class JapaneseLyricAnalyzer : public ILyricConverter {
public:
    // Sorts phonemes into vowels ("v"), closures ("b") and consonants ("c").
    class PhonemeJudge {
    public:
        PhonemeJudge() = default;
        virtual ~PhonemeJudge() = default;

        // Each text is split at ","; blank pieces are dropped.
        void Set(const std::string& vowels, const std::string& closures);
        const char* Judge(const std::string& phoneme) const;
        bool IsVowel(const std::string& phoneme) const { return vowels_.count(phoneme) != 0; }
        void Clear();

    private:
        std::set<std::string> vowels_;
        std::set<std::string> closures_;
    };

    // encodings: the accepted encoding names, separated by ","; case does not
    // matter. romaji 1 also reads the romaji table.
    JapaneseLyricAnalyzer(const std::string& encodings, uint32_t romaji);
    JapaneseLyricAnalyzer(const JapaneseLyricAnalyzer&) = delete;
    JapaneseLyricAnalyzer& operator=(const JapaneseLyricAnalyzer&) = delete;
    ~JapaneseLyricAnalyzer() override;

    // Reads the phoneme table(s), the configuration and the macron table of a
    // language package. False at the first file that is missing or does not
    // load, or a configuration value that does not parse.
    bool Load(StreamDictionary& dictionary);
    void Clear();

    const ICharRange& GetCharRange() const { return charRange_; }
    bool IsAcceptedEncoding(const std::string& encoding) const;

    // Converts nothing when the encoding is not accepted; always true.
    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override;
    bool IsSupportedLanguage(int32_t language) const override;
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override;

private:
    bool LoadPhonemeTable(StreamDictionary& dictionary, const std::string& file, bool append);
    bool ReadScoreMarks(const Configuration& configuration);
    bool ReadSettings(const Configuration& configuration);

    uint32_t RemoveScoreMarks(std::string& text) const;
    void ReadLyric(std::string& lyric, InfoAdder* previous, InfoAdder& current) const;
    void ApplyExplicitPronunciations(std::string& lyric, const IConvertable& note, InfoAdder& current) const;
    bool ConsumeLyric(std::string& lyric, InfoAdder& current) const;
    bool ContinuePrevious(InfoAdder& previous, InfoAdder& current) const;
    bool HoldsOnlyMarks(std::string text) const;

    std::set<std::string> acceptedEncodings_;
    uint32_t romaji_;
    Utf8CharRange charRange_;
    PhonemeTable phonemeTable_;
    MacronTable macronTable_;
    TrieTree<uint32_t> scoreMarks_;
    PhonemeJudge judge_;
    std::vector<std::string> macronMarks_;
    std::string closurePhoneme_;
    std::vector<std::string> reductionMarks_;
};

}  // namespace nwsinger2
