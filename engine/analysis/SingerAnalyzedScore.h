#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/LabelInputChanges.h"
#include "engine/analysis/ScoreEventRecord.h"
#include "engine/analysis/StructuredScore.h"

namespace nwsinger2 {

class ScorePhonemeLabeler;
class ScoreSyllableLabeler;

// The result of an analysis: the converted structured score, and one
// suffix per phoneme. Every list it gives has one element per phoneme, label
// note by label note, syllable by syllable, in score order.
class SingerAnalyzedScore {
public:
    // Where a phoneme stands in its label note or syllable.
    static constexpr uint64_t kNeitherEnd = 0;
    static constexpr uint64_t kFirst = 1;
    static constexpr uint64_t kLast = 2;
    static constexpr uint64_t kFirstAndLast = 3;

    SingerAnalyzedScore() = default;
    SingerAnalyzedScore(const SingerAnalyzedScore&) = delete;
    SingerAnalyzedScore& operator=(const SingerAnalyzedScore&) = delete;
    virtual ~SingerAnalyzedScore() = default;

    void Clear();

    // The language code of each phoneme's syllable.
    void GetLanguages(std::vector<int32_t>& out) const;
    void GetPositionsInNote(std::vector<uint64_t>& out) const;
    void GetPositionsInSyllable(std::vector<uint64_t>& out) const;
    // With the suffixes appended when asked, as far as there are suffixes.
    void GetPhonemes(std::vector<std::string>& out, bool withSuffix) const;
    // The four lists above in one walk over the score; the texts already in
    // phonemes are written over rather than made anew.
    void GetPhonemeReadings(std::vector<std::string>& phonemes, std::vector<uint64_t>& positionsInNote,
                            std::vector<uint64_t>& positionsInSyllable, std::vector<int32_t>& languages,
                            bool withSuffix) const;
    // The same of phonemes [first, first + count) alone; lists as long as
    // the phonemes read, fewer where the score ends first.
    void GetPhonemeReadings(size_t first, size_t count, std::vector<std::string>& phonemes,
                            std::vector<uint64_t>& positionsInNote, std::vector<uint64_t>& positionsInSyllable,
                            std::vector<int32_t>& languages, bool withSuffix) const;

    // The phonemes an analysis taken in place replaced: phonemes [first,
    // first + before) of the state it was taken from read as [first, first +
    // after) now, and all others alike. firstNote: the label note that starts
    // with phoneme first.
    struct PhonemeSpan {
        size_t first = 0;
        size_t before = 0;
        size_t after = 0;
        size_t firstNote = 0;
    };
    // The analyser's mark of the state it has just made (see
    // GetLabelInputChanges); meaningful only while that state is known.
    void SetChangedPhonemes(const PhonemeSpan& span) { changedPhonemes_ = span; }
    // The phonemes that may read otherwise than in the score's state since
    // (a LabelInputChanges state): false where that is not known; an empty
    // span for the state itself.
    bool GetChangedPhonemes(uint64_t since, PhonemeSpan& span) const;

    StructuredScore& GetStructuredScore() { return score_; }
    const StructuredScore& GetStructuredScore() const { return score_; }
    void SetSuffixes(std::vector<std::string> suffixes) { suffixes_ = std::move(suffixes); }
    const std::vector<std::string>& GetSuffixes() const { return suffixes_; }
    std::vector<std::string>& GetSuffixesToSplice() { return suffixes_; }

    // The calls the score was laid out from, kept so that the analyser that
    // made it can take a changed song in place (null: none kept), with the
    // converters' state it was made with and the arena's bytes then.
    void KeepRecord(std::unique_ptr<ScoreEventRecord> record, uint64_t converterState);
    void ForgetRecord() { record_.reset(); }
    ScoreEventRecord* GetRecord() { return record_.get(); }
    uint64_t GetRecordedConverterState() const { return recordedState_; }
    size_t GetArenaBytesWhenRecorded() const { return recordedArenaBytes_; }

    // Which label notes' label inputs may differ from the score's state
    // before; the analyser marks each state, and a caller that may change
    // the score stops the marking.
    const LabelInputChanges& GetLabelInputChanges() const { return labelInputChanges_; }
    LabelInputChanges& GetLabelInputChangesToMark() { return labelInputChanges_; }

    // One phoneme of the walk, with its place among its note's and
    // syllable's phonemes.
    struct PhonemePlace {
        const ScoreNoteLabeler* note;
        const ScoreSyllableLabeler* syllable;
        const ScorePhonemeLabeler* phoneme;
        uint64_t positionInNote;
        uint64_t positionInSyllable;
    };

    // Calls visit(const PhonemePlace&) for every phoneme in score order.
    template <typename Visit>
    void ForEachPhoneme(Visit&& visit) const {
        ForEachPhonemeFrom(0, [&](const PhonemePlace& place) {
            visit(place);
            return true;
        });
    }
    // The same from label note firstNote on, for as long as visit returns true.
    template <typename Visit>
    void ForEachPhonemeFrom(size_t firstNote, Visit&& visit) const;

private:
    // How many phonemes the lists will hold, as far as known without a walk.
    size_t ExpectedPhonemeCount() const { return suffixes_.size(); }
    // Writes the text of the score's phoneme index over what out holds at
    // next, or appends it.
    void PutPhoneme(std::vector<std::string>& out, size_t next, const PhonemePlace& place, bool withSuffix,
                    size_t index) const;

    StructuredScore score_;
    std::vector<std::string> suffixes_;
    std::unique_ptr<ScoreEventRecord> record_;
    uint64_t recordedState_ = 0;
    size_t recordedArenaBytes_ = 0;
    LabelInputChanges labelInputChanges_;
    PhonemeSpan changedPhonemes_;
};

template <typename Visit>
void SingerAnalyzedScore::ForEachPhonemeFrom(size_t firstNote, Visit&& visit) const {
    const std::vector<ScoreNoteLabeler*>& notes = score_.GetNotes();
    for (size_t n = firstNote; n < notes.size(); ++n) {
        const ScoreNoteLabeler* note = notes[n];
        const auto& syllables = note->GetSyllables();
        for (size_t s = 0; s < syllables.size(); ++s) {
            const auto& phonemes = syllables[s].GetPhonemes();
            for (size_t p = 0; p < phonemes.size(); ++p) {
                const bool firstInSyllable = p == 0;
                const bool lastInSyllable = p + 1 == phonemes.size();
                const bool firstInNote = s == 0 && firstInSyllable;
                const bool lastInNote = s + 1 == syllables.size() && lastInSyllable;
                const PhonemePlace place{note, &syllables[s], &phonemes[p],
                                         (firstInNote ? kFirst : 0) | (lastInNote ? kLast : 0),
                                         (firstInSyllable ? kFirst : 0) | (lastInSyllable ? kLast : 0)};
                if (!visit(place)) return;
            }
        }
    }
}

}  // namespace nwsinger2
