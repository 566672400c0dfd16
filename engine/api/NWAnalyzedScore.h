#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nwsinger2 {

class AnalysedScoreSlot;
class NWAnalyzer;
class NWKeptAnalysis;
class SingerAnalyzedScore;
struct LabelMadeAhead;

// Where an analysis's phonemes differ from those of the analysis it was taken
// from in place: phonemes [first, first + countBefore) of that reading stand
// as [first, first + countAfter) of this one, and every other phoneme reads
// alike (shifted by the difference of the counts past the span).
struct NWPhonemeSpan {
    size_t first = 0;
    size_t countBefore = 0;
    size_t countAfter = 0;
};

// What an analysis made of a score, read back phoneme by phoneme in score
// order. Each getter empties its output first; errors are thrown.
class NWAnalyzedScore {
public:
    NWAnalyzedScore();
    ~NWAnalyzedScore();
    NWAnalyzedScore(const NWAnalyzedScore&) = delete;
    NWAnalyzedScore& operator=(const NWAnalyzedScore&) = delete;

    // The language code of each phoneme's syllable; 0 for a code outside 1..7.
    void GetLanguages(std::vector<uint64_t>& out) const;
    // 1 first phoneme of its label note, 2 last, 3 both, 0 neither.
    void GetPositionsInNote(std::vector<uint64_t>& out) const;
    // The same within the phoneme's syllable.
    void GetPositionsInSyllable(std::vector<uint64_t>& out) const;
    // With the analysis suffixes appended when withSuffix is set.
    void GetPhonemes(std::vector<std::string>& out, bool withSuffix) const;
    // The four lists above from one walk over the analysis; the texts already
    // in phonemes are written over rather than made anew.
    void GetPhonemeReadings(std::vector<std::string>& phonemes, std::vector<uint64_t>& positionsInNote,
                            std::vector<uint64_t>& positionsInSyllable, std::vector<uint64_t>& languages,
                            bool withSuffix) const;

    // A caller that keeps a reading of the song reads again, after the next
    // analysis, only what changed: it keeps the reading's state, and reads the
    // span changed since that state where it is known, the whole otherwise.
    // The state of the phonemes as they read now; 0 where no later analysis
    // can tell what changed since (a score given to a caller to change).
    uint64_t GetPhonemeReadingState() const;
    // Sets span and gives true where the phonemes are known to read as those
    // of state `since` but for span (an empty span for this state itself);
    // false after a whole layout, for a state of another score or an older
    // one, and for 0.
    bool GetChangedPhonemeSpan(uint64_t since, NWPhonemeSpan& span) const;
    // The four lists of GetPhonemeReadings over phonemes [first, first +
    // count) alone, as many as the score holds there.
    void GetPhonemeReadings(size_t first, size_t count, std::vector<std::string>& phonemes,
                            std::vector<uint64_t>& positionsInNote, std::vector<uint64_t>& positionsInSyllable,
                            std::vector<uint64_t>& languages, bool withSuffix) const;

    // The score for a caller that may change it: a label made ahead of it goes.
    SingerAnalyzedScore& GetAnalyzedScore();
    const SingerAnalyzedScore& GetAnalyzedScore() const { return *score_; }
    // The label NWSinger::MakeLabel made of the score as it stands, or null.
    std::unique_ptr<LabelMadeAhead>& GetLabelMadeAhead() { return labelAhead_; }

private:
    friend class NWAnalyzer;
    // The analyser's own access: the score stays one it may take back.
    SingerAnalyzedScore& GetScoreForAnalyser() { return *score_; }
    void AdoptScore(std::unique_ptr<SingerAnalyzedScore> score);
    void ReturnTo(std::weak_ptr<AnalysedScoreSlot> slot) { returnTo_ = std::move(slot); }
    // Whether the score goes back to kept's slot, as one analysed with kept
    // and not given to a caller to change since.
    bool IsReturnedTo(const NWKeptAnalysis* kept) const;

    std::unique_ptr<SingerAnalyzedScore> score_;
    std::unique_ptr<LabelMadeAhead> labelAhead_;
    // Where the score goes when this lets go of it, unless a caller was given
    // it to change: the song's kept analysis, for its next analysis.
    std::weak_ptr<AnalysedScoreSlot> returnTo_;
};

}  // namespace nwsinger2
