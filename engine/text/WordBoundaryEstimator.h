#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WfstNetwork.h"

namespace nwsinger2 {

// Finds which of the phonemes a singer is given belong to which word of an
// analysed text, and after which words the singer pauses. A lattice spells
// the words' dictionary phonemes one after another and lets phonemes be
// inserted, dropped or substituted at a cost; the best path of the given
// phonemes through it marks each word end with "<wb>", or with "<wb_pau>"
// where it consumed the pause phoneme.
//
// The lattice is built in memory; phoneme names that are empty, hold a
// blank, tab or line break, or spell one of the lattice's own symbols
// ("<eps>", "<wb>", "<wb_pau>" or a "0x" byte spelling such as "0x41") are
// refused, so what a user types as a pronunciation never changes the
// lattice's shape.
class WordBoundaryEstimator {
public:
    class Result {
    public:
        Result() = default;
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;
        virtual ~Result() = default;

        void Add(const std::vector<std::string>& phonemes, bool pause);
        // Throws std::range_error for an index not below GetSize.
        const std::vector<std::string>& GetPhonemeList(uint64_t index) const;
        bool GetPause(uint64_t index) const { return pauses_.at(index); }
        uint64_t GetSize() const { return lists_.size(); }
        void Clear();

    private:
        std::vector<std::vector<std::string>> lists_;
        std::vector<bool> pauses_;
    };

    static constexpr const char* kWordBoundary = "<wb>";
    static constexpr const char* kPausedWordBoundary = "<wb_pau>";
    static constexpr uint64_t kSearchBandWidth = 10000;

    WordBoundaryEstimator() = default;
    WordBoundaryEstimator(const WordBoundaryEstimator&) = delete;
    WordBoundaryEstimator& operator=(const WordBoundaryEstimator&) = delete;
    virtual ~WordBoundaryEstimator() { Clear(); }

    // "SILENCE_PHONEME" and "PAUSE_PHONEME": a non-empty value replaces the
    // default "sil" or "pau".
    bool SetConfiguration(const Configuration& configuration);
    // BuildLattice, then DecodeBoundaries; on success the lattice is dropped.
    bool Estimate(const StructuredText& text, const std::vector<std::string>& phonemes, Result& result);
    void Clear();
    // Moves the pause flags into the text's acoustic phrase ends; false when
    // the result has fewer lists than the text has words with syllables.
    static bool ApplyResult(const Result& result, StructuredText& text);

    bool BuildLattice(const StructuredText& text, const std::vector<std::string>& phonemes);
    bool DecodeBoundaries(const std::vector<std::string>& phonemes, Result& result);
    // True for a name the lattice can carry as a phoneme.
    static bool IsAcceptedPhonemeName(const std::string& name);

    const WfstNetwork& GetNetwork() const { return network_; }
    const StringIdTree& GetSymbols() const { return symbols_; }
    const std::string& GetSilencePhoneme() const { return silence_; }
    const std::string& GetPausePhoneme() const { return pause_; }

private:
    WfstNetwork network_;
    StringIdTree symbols_;
    std::string silence_ = "sil";
    std::string pause_ = "pau";
};

}  // namespace nwsinger2
