#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StreamForward.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/CharReplacer.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/EnglishPhraseAnalyzer.h"
#include "engine/text/EnglishPosAnalyzer.h"
#include "engine/text/EnglishPosInfo.h"
#include "engine/text/EnglishTextNormalizer.h"
#include "engine/text/EnglishTobiAnalyzer.h"
#include "engine/text/EnglishUnknownWordAnalyzer.h"
#include "engine/text/IStructuredTextAnalyzer.h"
#include "engine/text/IdConverter.h"
#include "engine/text/LinkingConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordBoundaryEstimator.h"
#include "engine/text/WordDictionary.h"

namespace nwsinger2 {

// The English text analyser of American (language 2) and Australian
// (language 7) English: words, parts of speech, syllables, phonemes, stress,
// phrase breaks and ToBI labels of a structured text, and the syllables of a
// single written word.
//
// Language data, under the language's code: "/dict.bin" (version, built-in
// configuration, maps, normaliser, system dictionary, tagger, converters,
// phrase and unknown-word analysers), "/user.dict" (optional, text),
// "/tobi.bin" and "/ssep.bin" (CRF models).
class EnglishTextAnalyzer : public IStructuredTextAnalyzer, public ISyllableSeparator {
public:
    static constexpr double kLoadedBreakScale = 2.5;

    struct NonRhoticRule {
        std::vector<std::string> pattern;
        std::vector<StructuredText::Phoneme> replacement;
    };
    using NonRhoticRules = std::map<std::string, std::vector<NonRhoticRule>>;

    explicit EnglishTextAnalyzer(int32_t language);
    EnglishTextAnalyzer(const EnglishTextAnalyzer&) = delete;
    EnglishTextAnalyzer& operator=(const EnglishTextAnalyzer&) = delete;
    ~EnglishTextAnalyzer() override;

    // Clears, then reads the language's streams. False at the first step that
    // fails (what was read before stays until the next Clear). A missing
    // "/tobi.bin" or "/ssep.bin" throws the dictionary's exception.
    bool Load(StreamDictionary& dictionary);
    // Throws StreamException for an unsupported version or a bad form.
    void LoadCompiledDictFromStream(IInputStream& stream);
    // "ENGLISH_LINKING", "ENGLISH_FLAPPING" (switches) and
    // "PHRASE_BREAK_SCALE". False for a switch value that is neither on nor
    // off; a bad or negative scale throws.
    bool SetConfiguration(const Configuration& configuration);
    virtual void Clear();

    bool Analyze(StructuredText& text, const std::vector<std::string>* givenPhonemes) override;
    std::string NormalizeText(const std::string& text) const override;
    int32_t GetLanguage() const override { return language_; }
    const Utf8CharRange& GetCharRange() const override { return charRange_; }
    bool Separate(const std::string& text, std::vector<uint64_t>& boundaries) override;

    const Configuration& GetBuiltInConfiguration() const { return configuration_; }
    bool IsLinkingOn() const { return linking_; }
    bool IsFlappingOn() const { return flapping_; }
    double GetBreakScale() const { return phraseAnalyzer_.GetBreakScale(); }
    const NonRhoticRules& GetNonRhoticRules() const { return nonRhoticRules_; }

    // The steps of the analysis, in the order Analyze runs them.
    static void EnsureFinalMark(StructuredText& text);
    void AssignWordClasses(EnglishPosInfo& info) const;
    static bool ApplyDefiniteArticleRule(StructuredText& text);
    static bool MergePossessive(StructuredText& text);
    bool ApplyNonRhoticLinking(StructuredText& text) const;
    static void ApplyFlapping(StructuredText& text);
    static void MergeSoundlessAcousticPhrases(StructuredText& text);
    static void BuildPronunciationAttributes(StructuredText& text);
    static void BuildPhonemeAttributes(StructuredText& text);
    static void FillMissingAttributes(StructuredText& text);
    static bool CheckSoundingWordCount(uint64_t count, const StructuredText& text);

    // Syllable boundaries of a word from a dictionary's "SYLLABLE" entry, or
    // from the syllable CRF.
    bool LookupSyllableBoundaries(const WordDictionary& dictionary, const std::string& text,
                                  std::vector<uint64_t>& boundaries) const;
    bool GetSyllableBoundaries(const std::string& text, std::vector<uint64_t>& boundaries);
    bool LoadNonRhoticLinkingRules();
    static bool IsFlapPair(const std::string& a, const std::string& b);
    // Steps that follow the sung phonemes found for each word that is not a
    // mark: a word whose own last phoneme was sung as its last ends without
    // linking into the next; flaps sung or not sung replace the analysis's.
    // Throw std::logic_error when the result has fewer lists than words.
    static void ReflectLinkingOff(const WordBoundaryEstimator::Result& result, StructuredText& text);
    static void ReflectFlapping(const WordBoundaryEstimator::Result& result, StructuredText& text);
    // Comma-separated names, trimmed, empty ones dropped; true when any.
    static bool SplitList(const std::string& text, std::vector<std::string>& out);

private:
    int32_t language_;
    Configuration configuration_;
    StringIdTree wordIds_;
    StringIdMap detailedPosMap_;
    StringIdMap posMap_;
    StringIdMap wordClassMap_;
    StringIdMap spareMap_;
    CharReplacer charReplacer_;
    EnglishTextNormalizer normalizer_;
    WordDictionary systemDictionary_;
    WordDictionary userDictionary_;
    EnglishPosAnalyzer posAnalyzer_;
    IdConverter posConverter_;
    IdConverter wordClassConverter_;
    EnglishPhraseAnalyzer phraseAnalyzer_;
    EnglishTobiAnalyzer tobiAnalyzer_;
    LinkingConverter linkingConverter_;
    CrfClassifier syllableCrf_;
    EnglishUnknownWordAnalyzer unknownWordAnalyzer_;
    bool flapping_ = true;
    bool linking_ = true;
    NonRhoticRules nonRhoticRules_;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
