#include "engine/text/FrenchUnknownWordAnalyzer.h"

#include <cstdint>
#include <stdexcept>

#include "engine/core/StringHelpers.h"
#include "engine/text/WfstDecoder.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLiaisonMarker = "<l>";
constexpr const char* kUnknownType = "xx";

// Splits at every delimiter, keeping empty fields (a delimiter at the end
// gives no empty last field).
std::vector<std::string> SplitFields(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) end = text.size();
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

}  // namespace

IInputStream& FrenchUnknownWordAnalyzer::FromStream(IInputStream& stream) {
    Clear();
    try {
        symbols_.FromStream(stream);
        network_.FromStream(stream);
    } catch (...) {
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
    if (liaisonContext) input += kLiaisonMarker;
    return Decode(input, bandWidth, word);
}

bool FrenchUnknownWordAnalyzer::ParseSyllables(const std::string& pronunciation,
                                               std::vector<StructuredText::Syllable>& syllables) {
    for (const std::string& field : SplitFields(pronunciation, '|')) {
        StructuredText::Syllable syllable;
        if (!field.empty()) {
            // An empty field still holds one (empty) phoneme name; so does a
            // trailing ",".
            std::vector<std::string> names = SplitFields(field, ',');
            if (field.back() == ',') names.emplace_back();
            for (std::string& name : names) {
                TrimString(name);
                if (name.empty()) return false;
                syllable.AddPhoneme({name, kUnknownType});
            }
        }
        syllables.push_back(std::move(syllable));
    }
    return true;
}

bool FrenchUnknownWordAnalyzer::Decode(const std::string& input, uint64_t bandWidth, StructuredText::Word& word) const {
    if (input.empty()) return false;
    WfstDecoder decoder(network_);
    decoder.SetPolicy(WfstDecoder::Min);
    decoder.SetSearchBandWidth(bandWidth);
    for (char byte : input) {
        const uint64_t label = symbols_.Get(std::string(1, byte));
        if (label == 0 || !decoder.Transit(label)) return false;
    }
    if (!decoder.Finalize() || decoder.GetResultSize() == 0) return false;
    std::vector<uint64_t> outputs;
    decoder.GetResult(0, outputs);
    std::string pronunciation;
    for (uint64_t label : outputs) {
        if (label > UINT32_MAX) throw std::out_of_range("FrenchUnknownWordAnalyzer::Decode() Output label out of range.");
        pronunciation += symbols_.GetString(static_cast<uint32_t>(label));
    }
    std::vector<StructuredText::Syllable> syllables;
    if (!ParseSyllables(pronunciation, syllables)) return false;
    for (StructuredText::Syllable& syllable : syllables) word.GetSyllables().push_back(std::move(syllable));
    return true;
}

}  // namespace nwsinger2
