#pragma once

#include <cstddef>
#include <memory>

namespace nwsinger2 {

class AnalysedScoreSlot;
class ArenaChunks;
class KeptPhraseConversions;
class NWAnalyzer;

// What one song's last analysis converted, kept beside the analyser so that
// the next analysis of the same song converts only the phrases whose notes
// changed, and the memory its analysed score was laid out in once that score
// has gone; the analysis itself is the same as without it. An analysed score
// let go of (and not given to a caller to change) comes back here whole, and
// the next analysis takes into it in place the changes a label note can take
// (lyrics, languages, syllabics, untied pitches), converting only the phrases
// around them; any other change lays the song out afresh. One per song (a
// song track holds its own; the analyser may serve several), used by one
// call at a time. Another analyser, or the same one initialised again,
// starts afresh by itself.
class NWKeptAnalysis {
public:
    NWKeptAnalysis();
    ~NWKeptAnalysis();
    NWKeptAnalysis(const NWKeptAnalysis&) = delete;
    NWKeptAnalysis& operator=(const NWKeptAnalysis&) = delete;

    // Forgets the conversions and the score let go of; the memory stays for
    // the next analysis.
    void Forget();
    // Of the last analysis: how many phrases it converted and how many it
    // was given from what was kept. An analysis that took its changes in
    // place counts the phrases around them it converted or was given, and
    // the phrases it left as they were as given.
    size_t GetConvertedPhraseCount() const;
    size_t GetKeptPhraseCount() const;
    // Whether the last analysis took its changes into the score let go of,
    // and how many analyses did so far.
    bool WasLastTakenInPlace() const { return lastInPlace_; }
    size_t GetTakenInPlaceCount() const { return inPlace_; }
    // Over every analysis so far: how many chunks of an analysed score's memory
    // were those of a score that had gone, rather than asked of the system.
    size_t GetReusedMemoryChunkCount() const;
    // The bytes of memory held for the next analysis: kept chunks, and the
    // arena of the score let go of.
    size_t GetKeptMemoryBytes() const;

private:
    friend class NWAnalyzer;
    friend class NWAnalyzedScore;
    KeptPhraseConversions& GetConversions() { return *conversions_; }
    const std::shared_ptr<ArenaChunks>& GetArenaChunks() const { return arenaChunks_; }
    const std::shared_ptr<AnalysedScoreSlot>& GetScoreSlot() const { return scoreSlot_; }
    // Of the analysis that has just ended: in place, with phrases left untouched, or not.
    void CountAnalysis(bool inPlace, size_t untouched);

    std::unique_ptr<KeptPhraseConversions> conversions_;
    // Shared with the analysed scores that come back to it, which may outlive this.
    std::shared_ptr<AnalysedScoreSlot> scoreSlot_;
    bool lastInPlace_ = false;
    size_t inPlace_ = 0;
    size_t untouchedInPlace_ = 0;
    // Shared with the analysed scores laid out in it, which may outlive this.
    std::shared_ptr<ArenaChunks> arenaChunks_;
};

}  // namespace nwsinger2
