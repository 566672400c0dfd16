/*
 * Declares a writer of syllable contexts and three variants that differ only in category letter: a
 * for the previous syllable, b for the current one and c for the next. Callers can fill any of
 * them through IScoreSyllableLabel, so the same setter calls land in different categories.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/analysis/IScoreLabels.h"
#include "engine/analysis/ISingerLabelWriter.h"

namespace nwsinger2 {

// Writes the syllable contexts of one category into a label writer it does
// not own.
class SyllableLabel : public IScoreSyllableLabel {
public:
    SyllableLabel(ISingerLabelWriter& writer, char category) : writer_(writer), category_(category) {}

    void SetNumPhonemes(uint64_t count) override;
    void SetPositionInNote(uint64_t index, uint64_t count) override;
    void SetLanguage(const std::string& text) override;
    void SetSyllableText(const std::string& text) override;

private:
    // Held by reference, so the writer must outlive the label.
    ISingerLabelWriter& writer_;
    char category_;
};

class PrevSyllableLabel : public SyllableLabel {
public:
    explicit PrevSyllableLabel(ISingerLabelWriter& writer) : SyllableLabel(writer, 'a') {}
};

class CurrentSyllableLabel : public SyllableLabel {
public:
    explicit CurrentSyllableLabel(ISingerLabelWriter& writer) : SyllableLabel(writer, 'b') {}
};

class NextSyllableLabel : public SyllableLabel {
public:
    explicit NextSyllableLabel(ISingerLabelWriter& writer) : SyllableLabel(writer, 'c') {}
};

}  // namespace nwsinger2
