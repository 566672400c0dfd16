#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/text/INgrammar.h"
#include "engine/text/NonThreadSafeSharedPointer.h"

namespace nwsinger2 {

// One choice offered for a step: an id and a log-domain score added to the
// path score unchanged.
struct NgramCandidate {
    uint64_t id = 0;
    double score = 0.0;
};

// Chooses the best id sequence step by step: each kept hypothesis is
// extended by each candidate of the step and scored with the n-gram model
// over its recent history. Optionally hypotheses with the same history are
// recombined first, keeping the best; after each step at most the band width
// of hypotheses survive, best first. Paths share their beginnings through
// reference-counted links, so a step never copies a path.
class NgramDecoder {
public:
    struct Hypothesis {
        uint64_t id = 0;
        double score = 0.0;
        NonThreadSafeSharedPointer<Hypothesis> previous;
    };
    using HypothesisPointer = NonThreadSafeSharedPointer<Hypothesis>;

    // Log score of a sequence of probability 0.
    static constexpr double kZeroLogScore = -1.0e10;

    // The model must outlive the decoder.
    explicit NgramDecoder(const INgrammar& model) : model_(model) {}
    NgramDecoder(const NgramDecoder&) = delete;
    NgramDecoder& operator=(const NgramDecoder&) = delete;
    virtual ~NgramDecoder() = default;

    void SetBandWidth(uint64_t bandWidth) { bandWidth_ = bandWidth; }
    void SetMergeHistories(bool merge) { mergeHistories_ = merge; }

    // Advances by one step; false, with nothing changed, for an empty list or
    // a model without orders. A model error (an id beyond a width) throws
    // std::logic_error and leaves the hypotheses as they were.
    bool Feed(const std::vector<NgramCandidate>& candidates);
    uint64_t GetResultSize() const { return hypotheses_.size(); }
    // Writes the ids of a path, first step first, and returns its score;
    // index 0 is the best. An index not below GetResultSize throws
    // std::logic_error.
    double GetResult(uint64_t index, std::vector<uint64_t>& ids) const;
    void Clear() { hypotheses_.clear(); }

private:
    // The last min(N - 1, path length) ids of the path, oldest first.
    std::vector<uint64_t> HistoryOf(const Hypothesis& hypothesis) const;
    void Extend(const HypothesisPointer& from, const std::vector<NgramCandidate>& candidates,
                std::vector<HypothesisPointer>& extended) const;
    double LogScore(const std::vector<uint64_t>& ids) const;

    const INgrammar& model_;
    uint64_t bandWidth_ = std::numeric_limits<uint64_t>::max();
    bool mergeHistories_ = false;
    std::vector<HypothesisPointer> hypotheses_;
};

}  // namespace nwsinger2
