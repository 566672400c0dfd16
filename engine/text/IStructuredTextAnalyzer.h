#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MultibyteCharRange.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// A language's text analyser: turns the words of a structured text into
// words with syllables, phonemes and attributes, in place.
class IStructuredTextAnalyzer {
public:
    virtual ~IStructuredTextAnalyzer() = default;

    // givenPhonemes, when not null, is a phoneme sequence the analysis is
    // to follow.
    virtual bool Analyze(StructuredText& text, const std::vector<std::string>* givenPhonemes) = 0;
    // The text with the analyser's character replacements applied.
    virtual std::string NormalizeText(const std::string& text) const { return text; }
    virtual int32_t GetLanguage() const = 0;
    virtual const Utf8CharRange& GetCharRange() const = 0;
};

// Cuts one written word into syllables.
class ISyllableSeparator {
public:
    virtual ~ISyllableSeparator() = default;

    // One count per byte of text: the number of syllables that end with that
    // byte. False when there is no data or the text cannot be analysed.
    virtual bool Separate(const std::string& text, std::vector<uint64_t>& boundaries) = 0;
};

}  // namespace nwsinger2
