/*
 * Keeps a word's tags as attribute text and turns them into ids and back through the map for that
 * kind of tag. The three setter and getter pairs differ only in attribute name and map, and share
 * one guard against overwriting. Phrase breaks are read and set through the word's owner.
 */
#include "engine/text/EnglishPosUnit.h"

#include <limits>

namespace nwsinger2 {

namespace {

constexpr const char* kDetailedPos = "_detailed_pos";
constexpr const char* kPos = "pos";
constexpr const char* kWordClass = "_word_class";

}  // namespace

uint64_t EnglishPosUnitBase::GetTag(const char* name, const IStringIdMapper* map) const {
    return map->Get(word_->GetAttribute(name));
}

void EnglishPosUnitBase::SetTag(const char* name, const IStringIdMapper* map, uint64_t id) {
    // The test goes through the map, so an attribute whose text has no id there counts as unset
    // and is overwritten.
    if (GetTag(name, map) != 0) return;
    // An id the map cannot name reads as the empty text.
    const bool named = id <= map->GetSize() && id <= std::numeric_limits<uint32_t>::max();
    word_->SetAttribute(name, named ? map->GetString(static_cast<uint32_t>(id)) : "");
}

void EnglishPosUnitBase::SetDetailedPosId(uint64_t id) {
    SetTag(kDetailedPos, detailedPosMap_, id);
}

uint64_t EnglishPosUnitBase::GetDetailedPosId() const {
    return GetTag(kDetailedPos, detailedPosMap_);
}

void EnglishPosUnitBase::SetPosId(uint64_t id) {
    SetTag(kPos, posMap_, id);
}

uint64_t EnglishPosUnitBase::GetPosId() const {
    return GetTag(kPos, posMap_);
}

void EnglishPosUnitBase::SetWordClassId(uint64_t id) {
    SetTag(kWordClass, wordClassMap_, id);
}

uint64_t EnglishPosUnitBase::GetWordClassId() const {
    return GetTag(kWordClass, wordClassMap_);
}

void EnglishPosUnitBase::SetPhraseBreak() {
    word_->GetOwner()->SetEndOfAcousticPhrase(word_, true);
}

uint8_t EnglishPosUnitBase::GetPhraseBreakMode() const {
    const StructuredText::IDataController* owner = word_->GetOwner();
    if (!owner->IsAcousticPhraseBoundaryFixed(word_)) return 0;
    return owner->IsEndOfAcousticPhrase(word_) ? 1 : 2;
}

uint64_t WordPosUnit::GetSubWordId() const {
    const auto& subWords = word_->GetSubWords();
    // Sub-word ids 7, 9, 0 give 9.
    for (auto it = subWords.rbegin(); it != subWords.rend(); ++it) {
        if (it->wordId != 0) return it->wordId;
    }
    return 0;
}

}  // namespace nwsinger2
