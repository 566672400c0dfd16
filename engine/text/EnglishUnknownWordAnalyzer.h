#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/StreamableDecisionTree.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// Where a syllable stands in its word, and its letters.
class SyllableInfo {
public:
    // An index not below the number throws std::logic_error.
    void SetSyllablePosition(uint64_t index, uint64_t number);
    uint64_t GetIndex() const { return index_; }
    uint64_t GetNumber() const { return number_; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

private:
    uint64_t number_ = 0;
    uint64_t index_ = 0;
    std::string text_;
};

// Pronounces an English word no dictionary knows, from its letters: a CRF
// marks the letters after which a syllable ends, then three decision trees
// give each syllable its onset consonants, its vowel and its coda consonants
// from windows of the syllable's spelling. The word's first vowel is
// stressed.
//
// Stored form: the onset, nucleus and coda trees. The CRF belongs to the
// owner and is not part of it.
class EnglishUnknownWordAnalyzer : public IStreamReadable, public IStreamWritable {
public:
    // The CRF must outlive the analyser.
    explicit EnglishUnknownWordAnalyzer(CrfClassifier* syllableCrf = nullptr) : syllableCrf_(syllableCrf) {}

    void SetSyllableCrf(CrfClassifier* syllableCrf) { syllableCrf_ = syllableCrf; }
    // Tree errors pass through and leave the analyser empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;
    void Clear();

    // Appends the syllables of the text (letters only, lower-cased) to the
    // word. True and nothing appended when the text has no letter; false when
    // the CRF cannot tag it or a tree has no answer (the syllables before
    // that one stay). A CRF label count that differs from the letters, and
    // a missing or unloaded CRF, throw std::logic_error.
    bool AnalyzeWord(const std::string& text, StructuredText::Word& target) const;

    // The feature vectors of the three trees.
    static std::vector<std::string> MakeOnsetFeatures(const SyllableInfo& syllable);
    static std::vector<std::string> MakeNucleusFeatures(const SyllableInfo& syllable);
    static std::vector<std::string> MakeCodaFeatures(const SyllableInfo& syllable);

private:
    CrfClassifier* syllableCrf_;
    StreamableDecisionTree onsetTree_;
    StreamableDecisionTree nucleusTree_;
    StreamableDecisionTree codaTree_;
};

}  // namespace nwsinger2
