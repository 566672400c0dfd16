#include "synthesisdata/StructuredTextWriter.h"

#include "synthesisdata/XmlEscaping.h"

namespace nwsynthesisdata {

namespace {

constexpr char kInternalPrefix = '_';

void WriteAttributes(std::ostream& stream, const StructuredText::AttributeData& data) {
    for (const auto& [name, value] : data.GetAttributes()) {
        if (name.empty() || name[0] == kInternalPrefix) continue;
        stream << ' ' << name << "=\"";
        WriteEscapedXmlText(stream, value);
        stream << '"';
    }
}

void OpenPhrase(std::ostream& stream, StructuredText::DataManager& manager, uint64_t wordIndex,
                StructuredText::PhraseLevel level) {
    const uint64_t phrase = manager.GetPhraseIndexFromWordIndex(wordIndex, level);
    if (level == StructuredText::kLinguisticPhrase) {
        stream << "<linguistic_phrase";
        WriteAttributes(stream, *manager.GetLinguisticPhrase(phrase));
    } else {
        stream << "<acoustic_phrase";
        WriteAttributes(stream, *manager.GetAcousticPhrase(phrase));
    }
    stream << '>';
}

}  // namespace

std::ostream& StructuredTextWriter::WriteText(std::ostream& stream) {
    StructuredText::DataManager& manager = text_->GetDataManager();
    const uint64_t count = manager.GetWordCount();
    if (count == 0) return stream;
    const bool linguistic = (flags_ & kLinguisticPhrases) != 0;
    const bool acoustic = (flags_ & kAcousticPhrases) != 0;
    if (linguistic) OpenPhrase(stream, manager, 0, StructuredText::kLinguisticPhrase);
    if (acoustic) OpenPhrase(stream, manager, 0, StructuredText::kAcousticPhrase);
    for (uint64_t i = 0; i < count; ++i) {
        const StructuredText::Word& word = *manager.GetWord(i);
        stream << "<word";
        WriteAttributes(stream, word);
        stream << '>';
        WriteEscapedXmlText(stream, word.GetText());
        stream << "</word>";
        const bool more = i + 1 < count;
        const bool endsAcoustic = acoustic && manager.IsEndOfPhrase(i, StructuredText::kAcousticPhrase);
        if (endsAcoustic) stream << "</acoustic_phrase>";
        if (linguistic && manager.IsEndOfPhrase(i, StructuredText::kLinguisticPhrase)) {
            stream << "</linguistic_phrase>";
            if (more) OpenPhrase(stream, manager, i + 1, StructuredText::kLinguisticPhrase);
        }
        if (endsAcoustic && more) OpenPhrase(stream, manager, i + 1, StructuredText::kAcousticPhrase);
    }
    return stream;
}

}  // namespace nwsynthesisdata
