/*
 * Writes word elements in order and puts phrase tags around them by asking one cursor per phrase
 * level where its phrases begin and end. The cursors keep their place between questions, so the
 * word loop must ask about words in rising order, and each call starts with fresh cursors. A level
 * whose flag is off is not asked at all.
 */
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

// Follows one level's phrases along the words. The words asked about only
// move forward, so each phrase is passed once; where the counts fall short of
// the words the manager is asked instead, which throws as it always has.
class PhraseCursor {
public:
    PhraseCursor(StructuredText::DataManager& manager, StructuredText::PhraseLevel level)
        : manager_(manager), level_(level) {}

    // After Reach, next_ is one past the phrase that holds the word. With phrases of 2 and 3
    // words, word 2 needs a count of 3: both phrases are taken, wordsThrough_ is 5 and the answer
    // is phrase 1.
    uint64_t PhraseOf(uint64_t wordIndex) {
        if (!Reach(wordIndex + 1)) return manager_.GetPhraseIndexFromWordIndex(wordIndex, level_);
        return next_ - 1;
    }

    // A word closes its phrase when the words taken so far end exactly with it; in phrases of 2
    // and 3 words that holds for words 1 and 4.
    bool EndsAfter(uint64_t wordIndex) {
        if (!Reach(wordIndex + 1)) return manager_.IsEndOfPhrase(wordIndex, level_);
        return wordsThrough_ == wordIndex + 1;
    }

    StructuredText::Phrase& Get(uint64_t phrase) {
        return level_ == StructuredText::kLinguisticPhrase ? *manager_.GetLinguisticPhrase(phrase)
                                                           : *manager_.GetAcousticPhrase(phrase);
    }

private:
    // Stops at the first phrase whose end lies at or beyond word count words.
    bool Reach(uint64_t count) {
        // A phrase without words adds nothing, so the loop walks past it and PhraseOf does not
        // land on it.
        const uint64_t phrases = manager_.GetPhraseCount(level_);
        while (wordsThrough_ < count && next_ < phrases) wordsThrough_ += Get(next_++).wordCount;
        return wordsThrough_ >= count;
    }

    StructuredText::DataManager& manager_;
    StructuredText::PhraseLevel level_;
    uint64_t next_ = 0;
    uint64_t wordsThrough_ = 0;
};

void OpenPhrase(std::ostream& stream, PhraseCursor& cursor, uint64_t wordIndex, StructuredText::PhraseLevel level) {
    const uint64_t phrase = cursor.PhraseOf(wordIndex);
    stream << (level == StructuredText::kLinguisticPhrase ? "<linguistic_phrase" : "<acoustic_phrase");
    WriteAttributes(stream, cursor.Get(phrase));
    stream << '>';
}

}  // namespace

std::ostream& StructuredTextWriter::WriteText(std::ostream& stream) {
    StructuredText::DataManager& manager = text_->GetDataManager();
    const uint64_t count = manager.GetWordCount();
    if (count == 0) return stream;
    const bool linguistic = (flags_ & kLinguisticPhrases) != 0;
    const bool acoustic = (flags_ & kAcousticPhrases) != 0;
    PhraseCursor linguisticPhrases(manager, StructuredText::kLinguisticPhrase);
    PhraseCursor acousticPhrases(manager, StructuredText::kAcousticPhrase);
    if (linguistic) OpenPhrase(stream, linguisticPhrases, 0, StructuredText::kLinguisticPhrase);
    if (acoustic) OpenPhrase(stream, acousticPhrases, 0, StructuredText::kAcousticPhrase);
    for (uint64_t i = 0; i < count; ++i) {
        const StructuredText::Word& word = *manager.GetWord(i);
        stream << "<word";
        WriteAttributes(stream, word);
        stream << '>';
        WriteEscapedXmlText(stream, word.GetText());
        stream << "</word>";
        // After the last word phrases are only closed; a tag opened there would stay unclosed.
        const bool more = i + 1 < count;
        // Kept for two uses: the acoustic phrase closes before the linguistic one but reopens
        // after it, so where both end together the acoustic tags stay inside the linguistic ones.
        const bool endsAcoustic = acoustic && acousticPhrases.EndsAfter(i);
        if (endsAcoustic) stream << "</acoustic_phrase>";
        if (linguistic && linguisticPhrases.EndsAfter(i)) {
            stream << "</linguistic_phrase>";
            if (more) OpenPhrase(stream, linguisticPhrases, i + 1, StructuredText::kLinguisticPhrase);
        }
        if (endsAcoustic && more) OpenPhrase(stream, acousticPhrases, i + 1, StructuredText::kAcousticPhrase);
    }
    return stream;
}

}  // namespace nwsynthesisdata
