#pragma once

#include "engine/core/MultibyteCharRange.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// Ends French acoustic phrases at punctuation: after a mark holding one of
// ".,?!", and after a word ending in a full stop when the next word opens
// with a capital letter (a capital is a first character the lower-casing
// rules change). Phrases with fixed boundaries are left alone; ends are only
// ever added.
class FrenchPhraseAnalyzer {
public:
    // The converter must outlive the analyser.
    explicit FrenchPhraseAnalyzer(const StringConverter& lowerCase) : lowerCase_(lowerCase) {}
    virtual ~FrenchPhraseAnalyzer() = default;

    // True; faults of the text's own operations throw.
    bool Analyze(StructuredText& text) const;

private:
    bool StartsWithCapital(const std::string& text) const;
    // Ends the phrase after the nearest earlier word that has more than white
    // space, when that word ends in a full stop.
    static void EndPhraseAfterFullStop(StructuredText::DataManager& words, uint64_t index);

    const StringConverter& lowerCase_;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
