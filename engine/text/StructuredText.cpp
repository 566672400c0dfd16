/*
 * Joins the words' texts, inserts a word in front of another and looks for connected neighbours of
 * a word. The words and phrase counts belong to dataManager_, and the searches here walk them by
 * index. A link between two words is tested by asking the first word's owner whether an acoustic
 * phrase ends there, then reading an attribute that can forbid the link.
 */
#include "engine/text/StructuredText.h"

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

constexpr const char* kConnectableToNext = "_connectable_to_next";

bool MayConnectToNext(const StructuredText::Word& word) {
    return !word.GetOwner()->IsEndOfAcousticPhrase(&word) && !IsFalseString(word.GetAttribute(kConnectableToNext));
}

}  // namespace

StructuredText::~StructuredText() {
    dataManager_.Clear();
}

std::string StructuredText::GetText() const {
    std::string text;
    for (uint64_t i = 0; i < dataManager_.GetWordCount(); ++i) text += dataManager_.GetWord(i)->GetText();
    return text;
}

StructuredText::Word* StructuredText::InsertWordBefore(uint64_t index, const std::string& text, bool mark) {
    Word* inserted = dataManager_.InsertWord(index, text, mark, false);
    // The insertion has pushed the source word on to index + 1, so index must name an existing
    // word, not the end of the text.
    inserted->CopyAttributes(*dataManager_.GetWord(index + 1), true);
    return inserted;
}

StructuredText::Word* StructuredText::GetPreviousConnectedWord(uint64_t index) {
    for (uint64_t i = index; i > 0; --i) {
        Word* word = dataManager_.GetWord(i - 1);
        // Each word on the way back is asked for its link, as a break after a blank mark ends the
        // search too.
        if (!MayConnectToNext(*word)) return nullptr;
        if (!word->IsMark()) return word;
        if (!word->IsBlankMark()) return nullptr;
    }
    return nullptr;
}

StructuredText::Word* StructuredText::GetNextConnectedWord(uint64_t index) {
    if (!MayConnectToNext(*dataManager_.GetWord(index))) return nullptr;
    for (uint64_t i = index + 1; i < dataManager_.GetWordCount(); ++i) {
        Word* word = dataManager_.GetWord(i);
        // The word found is not asked for its own link, since only the links leading up to it
        // matter.
        if (!word->IsMark()) return word;
        if (!word->IsBlankMark() || !MayConnectToNext(*word)) return nullptr;
    }
    return nullptr;
}

const StructuredText::Phoneme* StructuredText::GetNextWordFirstPhoneme(uint64_t index) const {
    if (dataManager_.IsEndOfPhrase(index, kAcousticPhrase)) return nullptr;
    for (uint64_t i = index + 1; i < dataManager_.GetWordCount(); ++i) {
        if (dataManager_.IsEndOfPhrase(i, kAcousticPhrase)) return nullptr;
        const Word* word = dataManager_.GetWord(i);
        if (!word->IsMark()) return word->GetFirstPhoneme();
    }
    return nullptr;
}

}  // namespace nwsinger2
