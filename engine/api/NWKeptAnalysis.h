#pragma once

#include <cstddef>
#include <memory>

namespace nwsinger2 {

class ArenaChunks;
class KeptPhraseConversions;
class NWAnalyzer;

// What one song's last analysis converted, kept beside the analyser so that
// the next analysis of the same song converts only the phrases whose notes
// changed, and the memory its analysed score was laid out in once that score
// has gone; the analysis itself is the same as without it. One per song (a
// song track holds its own; the analyser may serve several), used by one
// call at a time. Another analyser, or the same one initialised again,
// starts afresh by itself.
class NWKeptAnalysis {
public:
    NWKeptAnalysis();
    ~NWKeptAnalysis();
    NWKeptAnalysis(const NWKeptAnalysis&) = delete;
    NWKeptAnalysis& operator=(const NWKeptAnalysis&) = delete;

    // Forgets the conversions; the memory stays for the next analysis.
    void Forget();
    // Of the last analysis: how many phrases it converted and how many it
    // was given from what was kept.
    size_t GetConvertedPhraseCount() const;
    size_t GetKeptPhraseCount() const;
    // Over every analysis so far: how many chunks of an analysed score's memory
    // were those of a score that had gone, rather than asked of the system.
    size_t GetReusedMemoryChunkCount() const;
    // The bytes of memory held for the next analysis.
    size_t GetKeptMemoryBytes() const;

private:
    friend class NWAnalyzer;
    KeptPhraseConversions& GetConversions() { return *conversions_; }
    const std::shared_ptr<ArenaChunks>& GetArenaChunks() const { return arenaChunks_; }

    std::unique_ptr<KeptPhraseConversions> conversions_;
    // Shared with the analysed scores laid out in it, which may outlive this.
    std::shared_ptr<ArenaChunks> arenaChunks_;
};

}  // namespace nwsinger2
