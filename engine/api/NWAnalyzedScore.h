#pragma once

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
