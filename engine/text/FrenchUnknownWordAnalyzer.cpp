/*
 * Turns the spelling of a word into syllables of phonemes with a letter-to-sound network. Analyze
 * prepares the input and Decode feeds it to the decoder byte by byte, joins the output symbols
 * into one pronunciation string and splits that into syllables. One symbol table serves both
 * directions: it maps input bytes to labels and output labels back to text.
 */
#include "engine/text/FrenchUnknownWordAnalyzer.h"

#include <cstdint>
#include <stdexcept>

#include "engine/text/PronunciationText.h"
#include "engine/text/WfstDecoder.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLiaisonMarker = "<l>";
// Given to each phoneme Decode creates, next to its name.
constexpr const char* kUnknownType = "xx";

}  // namespace

IInputStream& FrenchUnknownWordAnalyzer::FromStream(IInputStream& stream) {
    Clear();
    try {
        symbols_.FromStream(stream);
        network_.FromStream(stream);
    } catch (...) {
        // A failure in the network would otherwise leave a filled symbol table beside an
        // incomplete network.
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& FrenchUnknownWordAnalyzer::ToStream(IOutputStream& stream) {
    symbols_.ToStream(stream);
    network_.ToStream(stream);
    return stream;
}

void FrenchUnknownWordAnalyzer::Clear() {
    network_.Clear();
    symbols_.Clear();
}

bool FrenchUnknownWordAnalyzer::Analyze(const std::string& text, const StringConverter& lowerCase, bool liaisonContext,
                                        uint64_t bandWidth, StructuredText::Word& word) const {
    std::string input = lowerCase.Convert(text);
    // The marker goes through the network like letters, as three more bytes: "est" becomes the six
    // transitions of "est<l>".
    if (liaisonContext) input += kLiaisonMarker;
    return Decode(input, bandWidth, word);
}

bool FrenchUnknownWordAnalyzer::Decode(const std::string& input, uint64_t bandWidth, StructuredText::Word& word) const {
    if (input.empty()) return false;
    WfstDecoder decoder(network_);
    decoder.SetPolicy(WfstDecoder::Min);
    decoder.SetSearchBandWidth(bandWidth);
    for (char byte : input) {
        // Labels stand for bytes, not characters, so a UTF-8 "é" takes two transitions. Label 0
        // counts as an unknown byte and ends the attempt.
        const uint64_t label = symbols_.Get(std::string(1, byte));
        if (label == 0 || !decoder.Transit(label)) return false;
    }
    if (!decoder.Finalize() || decoder.GetResultSize() == 0) return false;
    std::vector<uint64_t> outputs;
    decoder.GetResult(0, outputs);
    std::string pronunciation;
    for (uint64_t label : outputs) {
        // Checked before the narrowing cast, which would otherwise turn a large label into that of
        // another symbol.
        if (label > UINT32_MAX)
            throw std::out_of_range("FrenchUnknownWordAnalyzer::Decode() Output label out of range.");
        pronunciation += symbols_.GetString(static_cast<uint32_t>(label));
    }
    std::vector<std::vector<std::string>> syllables;
    // The word is first touched after this last check, so a false result leaves it unchanged.
    if (!SplitPronunciationText(pronunciation, syllables)) return false;
    for (const std::vector<std::string>& names : syllables) {
        StructuredText::Syllable& syllable = word.GetSyllables().emplace_back();
        for (const std::string& name : names) syllable.AddPhoneme({name, kUnknownType});
    }
    return true;
}

}  // namespace nwsinger2
