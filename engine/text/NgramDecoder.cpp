/*
 * Runs a beam search over candidate ids, one step per Feed call. Each step builds a new list of
 * hypotheses, through Extend once a path exists, then sorts it, cuts it and swaps it in as the
 * last act, so an exception on the way leaves the kept ones alone. Extend takes its context from
 * HistoryOf and the model's share of the score from LogScore. GetResult follows the previous links
 * back from a kept hypothesis to recover its path.
 */
#include "engine/text/NgramDecoder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace nwsinger2 {

bool NgramDecoder::Feed(const std::vector<NgramCandidate>& candidates) {
    if (model_.GetSize() == 0 || candidates.empty()) return false;
    std::vector<HypothesisPointer> extended;
    if (hypotheses_.empty()) {
        // The first step ranks by candidate scores alone; the model is first asked when a path has
        // an id behind it.
        for (const NgramCandidate& candidate : candidates) {
            extended.emplace_back(new Hypothesis{candidate.id, candidate.score, HypothesisPointer()});
        }
    } else if (mergeHistories_) {
        // One survivor per history: the first met, unless a later one scores
        // strictly higher.
        std::map<std::vector<uint64_t>, HypothesisPointer> survivors;
        // With a GetSize of 3, the paths 1, 2, 3 and 9, 2, 3 share the history 2, 3. The model
        // scores their extensions alike from here on, so the lower one can't overtake the other.
        for (const HypothesisPointer& hypothesis : hypotheses_) {
            auto [slot, added] = survivors.emplace(HistoryOf(*hypothesis), hypothesis);
            if (!added && hypothesis->score > slot->second->score) slot->second = hypothesis;
        }
        for (const auto& [history, hypothesis] : survivors) Extend(hypothesis, candidates, extended);
    } else {
        for (const HypothesisPointer& hypothesis : hypotheses_) Extend(hypothesis, candidates, extended);
    }
    // Highest first; NaN scores last, so that the order stays a strict weak one.
    std::sort(extended.begin(), extended.end(), [](const HypothesisPointer& a, const HypothesisPointer& b) {
        if (std::isnan(a->score) || std::isnan(b->score)) return !std::isnan(a->score) && std::isnan(b->score);
        return a->score > b->score;
    });
    // The size test matters: the default band width is the largest uint64_t, and resize would
    // throw on it.
    if (extended.size() > bandWidth_) extended.resize(bandWidth_);
    hypotheses_.swap(extended);
    return true;
}

double NgramDecoder::GetResult(uint64_t index, std::vector<uint64_t>& ids) const {
    if (index >= hypotheses_.size()) throw std::logic_error("NgramDecoder::GetResult() Index is too large.");
    const Hypothesis* chosen = hypotheses_[index].Get();
    uint64_t length = 0;
    // The links run from newest to oldest, so a first walk counts the ids and a second fills the
    // vector from its end.
    for (const Hypothesis* h = chosen; h != nullptr; h = h->previous.Get()) ++length;
    ids.assign(length, 0);
    for (const Hypothesis* h = chosen; h != nullptr; h = h->previous.Get()) ids[--length] = h->id;
    return chosen->score;
}

std::vector<uint64_t> NgramDecoder::HistoryOf(const Hypothesis& hypothesis) const {
    const uint64_t orders = model_.GetSize();
    std::vector<uint64_t> history;
    // A single order has no context, so merging then leaves one survivor. The return also keeps
    // orders - 1 from wrapping at 0.
    if (orders <= 1) return history;
    for (const Hypothesis* h = &hypothesis; h != nullptr && history.size() < orders - 1; h = h->previous.Get()) {
        history.push_back(h->id);
    }
    std::reverse(history.begin(), history.end());
    return history;
}

void NgramDecoder::Extend(const HypothesisPointer& from, const std::vector<NgramCandidate>& candidates,
                          std::vector<HypothesisPointer>& extended) const {
    std::vector<uint64_t> sequence = HistoryOf(*from);
    // The last slot is overwritten for each candidate, so the history is built once. With a
    // GetSize of 3 and the path 4, 7, 9 the model sees 7, 9, candidate.
    sequence.push_back(0);
    for (const NgramCandidate& candidate : candidates) {
        sequence.back() = candidate.id;
        const double score = LogScore(sequence) + candidate.score + from->score;
        extended.emplace_back(new Hypothesis{candidate.id, score, from});
    }
}

double NgramDecoder::LogScore(const std::vector<uint64_t>& ids) const {
    const double probability = model_.GetProbability(ids.data(), ids.size());
    // exp(-1e10) is 0.0 in double precision: only a zero (or negative)
    // probability gets the floor.
    if (probability <= 0.0) return kZeroLogScore;
    return std::log(probability);
}

}  // namespace nwsinger2
