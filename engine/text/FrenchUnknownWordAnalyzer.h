#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WfstNetwork.h"

namespace nwsinger2 {

// Pronounces a French word no dictionary knows: the bytes of the lower-cased
// word (followed by "<l>" when a liaison may follow) are transduced by a
// letter-to-sound network, and the output symbols of the cheapest path spell
// a pronunciation, "," between phonemes and "|" between syllables.
//
// Stored form: the symbol table (one table for input bytes and output
// symbols), then the network.
class FrenchUnknownWordAnalyzer : public IStreamReadable, public IStreamWritable {
public:
    static constexpr uint64_t kDefaultBandWidth = 100;

    // Member errors leave the analyser empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;
    void Clear();

    // Appends the syllables found to the word; false, with the word
    // unchanged, when the network cannot pronounce the text.
    bool Analyze(const std::string& text, const StringConverter& lowerCase, bool liaisonContext, uint64_t bandWidth,
                 StructuredText::Word& word) const;
    bool Decode(const std::string& input, uint64_t bandWidth, StructuredText::Word& word) const;

private:
    WfstNetwork network_;
    StringIdTree symbols_;
};

}  // namespace nwsinger2
