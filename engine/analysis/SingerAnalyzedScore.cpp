/*
 * Gives out an analysed score as flat lists with one element per phoneme, and remembers what the
 * last change in place replaced. The lists all come from the same walk over notes, syllables and
 * phonemes, so equal indexes in them mean the same phoneme. Suffixes are kept apart from the score
 * and matched to it by that index alone, so both have to be changed together. Their number also
 * serves as the expected length of the lists, which only sizes storage: the walk decides the final
 * length.
 */
#include "engine/analysis/SingerAnalyzedScore.h"

#include <string_view>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScoreSyllableLabeler.h"

namespace nwsinger2 {

// The recorded converter state and arena size keep their old values, which mean nothing while
// record_ is null.
void SingerAnalyzedScore::Clear() {
    score_.Reset();
    suffixes_.clear();
    record_.reset();
    labelInputChanges_.StartAfresh();
    changedPhonemes_ = {};
}

bool SingerAnalyzedScore::GetChangedPhonemes(uint64_t since, PhonemeSpan& span) const {
    // Emptied first, so the caller also gets an empty span when the answer is false.
    span = {};
    if (!labelInputChanges_.IsKnownSince(since)) return false;
    if (since != labelInputChanges_.GetState()) span = changedPhonemes_;
    return true;
}

void SingerAnalyzedScore::KeepRecord(std::unique_ptr<ScoreEventRecord> record, uint64_t converterState) {
    record_ = std::move(record);
    recordedState_ = converterState;
    // The arena is measured at the time of this call, so the score has to be fully converted by
    // then: SingerAnalyzer::AnalyzeChanges judges later growth against this figure.
    recordedArenaBytes_ = score_.GetArenaBytes();
}

void SingerAnalyzedScore::GetLanguages(std::vector<int32_t>& out) const {
    out.clear();
    out.reserve(ExpectedPhonemeCount());
    ForEachPhoneme([&](const PhonemePlace& place) { out.push_back(place.syllable->GetLanguage()); });
}

void SingerAnalyzedScore::GetPositionsInNote(std::vector<uint64_t>& out) const {
    out.clear();
    out.reserve(ExpectedPhonemeCount());
    ForEachPhoneme([&](const PhonemePlace& place) { out.push_back(place.positionInNote); });
}

void SingerAnalyzedScore::GetPositionsInSyllable(std::vector<uint64_t>& out) const {
    out.clear();
    out.reserve(ExpectedPhonemeCount());
    ForEachPhoneme([&](const PhonemePlace& place) { out.push_back(place.positionInSyllable); });
}

// A text that already reads the phoneme (as the last reading of a song that
// changed in a few places mostly does) is left as it is: comparing costs less
// than writing.
void SingerAnalyzedScore::PutPhoneme(std::vector<std::string>& out, size_t next, const PhonemePlace& place,
                                     bool withSuffix, size_t index) const {
    // next may be at most the size of out, which holds because callers start at 0 and go up by
    // one.
    if (next == out.size()) out.emplace_back();
    std::string& text = out[next];
    const std::string& phoneme = place.phoneme->GetPhoneme();
    const std::string_view suffix =
        withSuffix && index < suffixes_.size() ? std::string_view(suffixes_[index]) : std::string_view();
    const std::string_view written(text);
    // The sizes are compared first, which keeps both substr calls within the text.
    if (written.size() == phoneme.size() + suffix.size() && written.substr(0, phoneme.size()) == phoneme &&
        written.substr(phoneme.size()) == suffix)
        return;
    text = phoneme;
    text += suffix;
}

void SingerAnalyzedScore::GetPhonemes(std::vector<std::string>& out, bool withSuffix) const {
    // Texts within the expected length stay, so that PutPhoneme can reuse them and their storage.
    // With no suffixes set the expected length is 0 and every text is made anew.
    if (out.size() > ExpectedPhonemeCount()) out.resize(ExpectedPhonemeCount());
    out.reserve(ExpectedPhonemeCount());
    size_t next = 0;
    ForEachPhoneme([&](const PhonemePlace& place) {
        PutPhoneme(out, next, place, withSuffix, next);
        ++next;
    });
    // Cuts off old texts left over when the walk met fewer phonemes than the list held.
    out.resize(next);
}

void SingerAnalyzedScore::GetPhonemeReadings(std::vector<std::string>& phonemes, std::vector<uint64_t>& positionsInNote,
                                             std::vector<uint64_t>& positionsInSyllable,
                                             std::vector<int32_t>& languages, bool withSuffix) const {
    const size_t expected = ExpectedPhonemeCount();
    if (phonemes.size() > expected) phonemes.resize(expected);
    phonemes.reserve(expected);
    for (auto* list : {&positionsInNote, &positionsInSyllable}) {
        list->clear();
        list->reserve(expected);
    }
    languages.clear();
    languages.reserve(expected);
    size_t next = 0;
    ForEachPhoneme([&](const PhonemePlace& place) {
        PutPhoneme(phonemes, next, place, withSuffix, next);
        ++next;
        positionsInNote.push_back(place.positionInNote);
        positionsInSyllable.push_back(place.positionInSyllable);
        languages.push_back(place.syllable->GetLanguage());
    });
    phonemes.resize(next);
}

// The walk starts at the last span's first label note where that lies before
// first: the score is the analyser's own then, and that note where it says.
void SingerAnalyzedScore::GetPhonemeReadings(size_t first, size_t count, std::vector<std::string>& phonemes,
                                             std::vector<uint64_t>& positionsInNote,
                                             std::vector<uint64_t>& positionsInSyllable,
                                             std::vector<int32_t>& languages, bool withSuffix) const {
    if (phonemes.size() > count) phonemes.resize(count);
    for (auto* list : {&positionsInNote, &positionsInSyllable}) {
        list->clear();
        list->reserve(count);
    }
    languages.clear();
    languages.reserve(count);
    // A start inside the score needs both the phoneme index and the note that begins with it, and
    // the span holds such a pair. Without a usable one the walk counts from note 0.
    const bool fromSpan = labelInputChanges_.GetState() != 0 && changedPhonemes_.first <= first;
    size_t index = fromSpan ? changedPhonemes_.first : 0;
    const size_t end = first + count;
    size_t next = 0;
    if (index < end) {
        ForEachPhonemeFrom(fromSpan ? changedPhonemes_.firstNote : 0, [&](const PhonemePlace& place) {
            // index counts phonemes of the score and next those written. With the span at 10,
            // first 12 and count 3, phonemes 10 and 11 are passed over, 12 to 14 are written to
            // places 0 to 2, and the walk stops as index reaches 15. The suffix is looked up by
            // index - 1, since index has already moved on.
            if (index++ < first) return true;
            PutPhoneme(phonemes, next++, place, withSuffix, index - 1);
            positionsInNote.push_back(place.positionInNote);
            positionsInSyllable.push_back(place.positionInSyllable);
            languages.push_back(place.syllable->GetLanguage());
            return index < end;
        });
    }
    phonemes.resize(next);
}

}  // namespace nwsinger2
