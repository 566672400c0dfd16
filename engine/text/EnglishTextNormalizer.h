#pragma once

#include <string>

#include "engine/core/IStreamable.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WfstNetwork.h"

namespace nwsinger2 {

// Reads digit strings out as words through a number-reading transducer and
// collapses runs of blanks to one space.
//
// Stored form: the input symbol tree (one-character strings), the output
// symbol tree (output words), then the transducer.
class EnglishTextNormalizer : public IStreamReadable, public IStreamWritable {
public:
    // Member errors pass through; the members may then be partly filled.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;
    void Clear();

    // Rewrites every word's text and drops its sub-words. Always true.
    bool Normalize(StructuredText& text) const;
    // The token's output words joined by single spaces; false, output
    // untouched, when the transducer does not read the token whole or gives
    // a word its output symbols do not hold.
    bool ConvertToken(const std::string& token, std::string& output) const;

private:
    // Appends the reading of the number at position and returns the bytes it
    // consumed.
    size_t AppendNumber(const std::string& text, size_t position, std::string& output) const;

    WfstNetwork network_;
    StringIdTree inputSymbols_;
    StringIdTree outputSymbols_;
};

}  // namespace nwsinger2
