/*
 * Implements the attribute store shared by words, syllables and phrases, and a word's access to
 * its text, syllables and phonemes. Attribute reads go through one lookup that does not add
 * missing names. The phoneme getters build on the syllable getters and hand out pointers into the
 * word's own vectors, which stay valid only until those vectors change.
 */
#include "engine/core/StringHelpers.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

const std::string* StructuredText::AttributeData::FindAttribute(const std::string& name) const {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? nullptr : &found->second;
}

const std::string& StructuredText::AttributeData::GetAttribute(const std::string& name) const {
    // Static, so that the reference returned for an absent name outlives the call.
    static const std::string empty;
    const std::string* value = FindAttribute(name);
    return value != nullptr ? *value : empty;
}

void StructuredText::AttributeData::CopyAttributes(const AttributeData& source, bool overwrite) {
    for (const auto& [name, value] : source.attributes_) {
        if (overwrite) {
            attributes_[name] = value;
        } else {
            // emplace does nothing when the name is already there, which keeps the present value.
            attributes_.emplace(name, value);
        }
    }
}

void StructuredText::AttributeData::GetAttributeList(std::vector<std::string>& names,
                                                     std::vector<std::string>* values) const {
    // Both lists are refilled from empty, so the value at a position belongs to the name at the
    // same position.
    names.clear();
    if (values != nullptr) values->clear();
    for (const auto& [name, value] : attributes_) {
        names.push_back(name);
        if (values != nullptr) values->push_back(value);
    }
}

void StructuredText::Word::SetText(const std::string& text) {
    text_ = text;
    subWords_.clear();
}

bool StructuredText::Word::IsBlankMark() const {
    // A mark with empty text counts as blank too, because nothing in it can fail the search.
    return mark_ && text_.find_first_not_of(GetSpaceCharacters()) == std::string::npos;
}

const StructuredText::Syllable* StructuredText::Word::GetFirstSyllable() const {
    return syllables_.empty() ? nullptr : &syllables_.front();
}

const StructuredText::Syllable* StructuredText::Word::GetLastSyllable() const {
    return syllables_.empty() ? nullptr : &syllables_.back();
}

const StructuredText::Phoneme* StructuredText::Word::GetFirstPhoneme() const {
    const Syllable* first = GetFirstSyllable();
    // Only the first syllable is asked: if it has no phonemes the result is null, even when later
    // syllables have some.
    return first == nullptr || first->phonemes.empty() ? nullptr : &first->phonemes.front();
}

const StructuredText::Phoneme* StructuredText::Word::GetLastPhoneme() const {
    const Syllable* last = GetLastSyllable();
    return last == nullptr ? nullptr : last->GetLastPhoneme();
}

void StructuredText::Word::GetPhonemeNames(std::vector<std::string>& out) const {
    out.clear();
    for (const Syllable& syllable : syllables_) {
        for (const Phoneme& phoneme : syllable.phonemes) out.push_back(phoneme.name);
    }
}

}  // namespace nwsinger2
