/*
 * Offers the notes of a phrase to several converters in turn. Each member gets only runs of
 * neighbouring notes that are unconverted and in a language it takes, so the order of AddConf
 * decides which converter has the first chance. The queries follow the same order.
 */
#include "engine/lyrics/LyricConverterGroup.h"

#include <stdexcept>

#include "engine/core/Languages.h"

namespace nwsinger2 {

namespace {

constexpr const char* kDefaultSilence = "sil";

bool TakesLanguage(const ILyricConverter& member, int32_t language) {
    return language == kLanguageNone || member.IsSupportedLanguage(language);
}

bool IsOpenTo(const ILyricConverter& member, const IConvertable& note) {
    // Asked afresh for each member, so notes that an earlier member has marked as converted are
    // left out.
    return !note.IsConverted() && TakesLanguage(member, note.GetLanguage());
}

}  // namespace

void LyricConverterGroup::AddConf(ILyricConverter* converter) {
    // Null is refused here because the loops over the members dereference them without a check.
    if (converter == nullptr) throw std::invalid_argument("LyricConverterGroup::AddConf() NULL pointer");
    members_.push_back(converter);
}

bool LyricConverterGroup::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) {
    for (ILyricConverter* member : members_) ConvertWith(*member, encoding, first, last);
    return true;
}

// Hands the member each maximal run of label notes open to it; a note that is
// not open ends a run and is stepped over.
void LyricConverterGroup::ConvertWith(ILyricConverter& member, const std::string& encoding, ConvertableIterator first,
                                      ConvertableIterator last) const {
    ConvertableIterator start = first;
    ConvertableIterator cursor = first;
    while (cursor != last) {
        while (cursor != last && IsOpenTo(member, **cursor)) ++cursor;
        // With notes open, open, closed, open the member gets notes 0 to 1 and then note 3. Two
        // closed notes in a row give an empty run, which is not handed on.
        if (start != cursor && TakesLanguage(member, (*start)->GetLanguage())) member.Convert(encoding, start, cursor);
        if (cursor == last) return;
        // The cursor stands on a closed note here; the next run can start only after it.
        start = ++cursor;
    }
}

void LyricConverterGroup::GetSilencePhoneme(std::string& out) const {
    if (members_.empty()) {
        out = kDefaultSilence;
        return;
    }
    members_.front()->GetSilencePhoneme(out);
}

bool LyricConverterGroup::IsSupportedLanguage(int32_t language) const {
    for (const ILyricConverter* member : members_) {
        if (member->IsSupportedLanguage(language)) return true;
    }
    return false;
}

bool LyricConverterGroup::IsConvertible(uint64_t markBits, int32_t language, std::string& out) const {
    for (const ILyricConverter* member : members_) {
        if (member->IsConvertible(markBits, language, out)) return true;
    }
    return false;
}

}  // namespace nwsinger2
