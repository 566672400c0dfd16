#pragma once

#include <cstdint>
#include <ostream>

#include "engine/core/IStringWritable.h"
#include "engine/text/StructuredText.h"

namespace nwsynthesisdata {

// Talk texts are the engine's structured text.
using nwsinger2::StructuredText;

// Writes a structured text as the one-line XML form talk tracks keep: word
// elements inside acoustic_phrase and/or linguistic_phrase elements.
// Attributes whose names are empty or begin with "_" are internal and left
// out; values and texts are escaped.
class StructuredTextWriter : public nwsinger2::IStringWritable {
public:
    static constexpr uint32_t kAcousticPhrases = 2;
    static constexpr uint32_t kLinguisticPhrases = 4;

    // text is not owned and must outlive the writer.
    StructuredTextWriter(StructuredText& text, uint32_t flags) : text_(&text), flags_(flags) {}

    // Nothing for a text without words. With both levels the tags nest only
    // where the phrase boundaries do.
    std::ostream& WriteText(std::ostream& stream) override;

private:
    StructuredText* text_;
    uint32_t flags_;
};

}  // namespace nwsynthesisdata
