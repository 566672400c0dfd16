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
    void ForEachPhoneme(Visit&& visit) const;

private:
    // How many phonemes the lists will hold, as far as known without a walk.
    size_t ExpectedPhonemeCount() const { return suffixes_.size(); }
    // Writes the next phoneme text over what out holds at next, or appends it.
    void PutPhoneme(std::vector<std::string>& out, size_t next, const PhonemePlace& place, bool withSuffix) const;

    StructuredScore score_;
    std::vector<std::string> suffixes_;
    std::unique_ptr<ScoreEventRecord> record_;
    uint64_t recordedState_ = 0;
    size_t recordedArenaBytes_ = 0;
    LabelInputChanges labelInputChanges_;
};

template <typename Visit>
void SingerAnalyzedScore::ForEachPhoneme(Visit&& visit) const {
    for (const ScoreNoteLabeler* note : score_.GetNotes()) {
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
                visit(place);
            }
        }
    }
}

}  // namespace nwsinger2
