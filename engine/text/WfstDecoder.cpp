/*
 * Searches a weighted network for the best paths, one input label at a time. Transit() extends the
 * hypotheses in current_ over the arcs bearing the label into the state table, closes the table
 * over epsilon arcs and collects it back into current_, cut to the band width. Hypotheses move by
 * pointer between the lists, the table slots and the pool, and whoever holds one must hand it on
 * or release it. Their paths live apart as back-linked steps in steps_, which GetResult() follows
 * from the end.
 */
#include "engine/text/WfstDecoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Deleter.h"
#include "engine/text/WfstArcList.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kEpsilon = 0;

// Strictly better under the policy. A NaN score is never better, so a slot
// holding one is never replaced round a cycle.
bool IsBetter(WfstDecoder::Policy policy, double score, double than) {
    return policy == WfstDecoder::Min ? score < than : score > than;
}

}  // namespace

WfstDecoder::HypothesisPool::~HypothesisPool() {
    Clear();
}

WfstDecoder::Hypothesis* WfstDecoder::HypothesisPool::Acquire() {
    if (pooled_.empty()) return new Hypothesis();
    Hypothesis* hypothesis = pooled_.back();
    pooled_.pop_back();
    *hypothesis = Hypothesis();
    return hypothesis;
}

void WfstDecoder::HypothesisPool::Release(Hypothesis* hypothesis) {
    pooled_.push_back(hypothesis);
}

void WfstDecoder::HypothesisPool::Clear() {
    const Deleter<Hypothesis> deleter;
    for (Hypothesis* hypothesis : pooled_) deleter.Delete(hypothesis);
    pooled_.clear();
}

void WfstDecoder::StateTable::Reset(Policy policy, uint64_t stateCount) {
    Clear();
    // Clear() has already emptied the slots, so they are reassigned just when the state count
    // differs.
    if (slots_.size() != stateCount) slots_.assign(stateCount, nullptr);
    policy_ = policy;
    if (stateCount == 0) return;
    steps_.clear();
    // Step 0 is the common root of the paths: it has no output, and its kNoStep ends the walk in
    // GetResult().
    steps_.push_back({0, kEpsilon, kNoStep});
    Hypothesis* initial = pool_.Acquire();
    initial->state = 0;
    initial->step = 0;
    slots_[0] = initial;
    active_.push_back(0);
}

void WfstDecoder::StateTable::Clear() {
    for (Hypothesis*& slot : slots_) {
        if (slot != nullptr) pool_.Release(slot);
        slot = nullptr;
    }
    active_.clear();
}

WfstDecoder::Hypothesis* WfstDecoder::StateTable::Extend(Hypothesis* hypothesis, const WfstNetwork& network,
                                                         uint64_t arc) {
    const WfstArc view(network, arc);
    const double score = view.GetWeight() + hypothesis->score;
    const uint64_t destination = view.GetNextState();
    Hypothesis*& slot = slots_[destination];
    if (slot == nullptr) {
        slot = pool_.Acquire();
        active_.push_back(destination);
    } else if (!IsBetter(policy_, score, slot->score)) {
        // Under Min a slot at 2.5 stays for a new score of 2.5 and gives way to 2.0. Refusing ties
        // also ends a walk round an epsilon cycle of zero weight.
        return nullptr;
    }
    // The slot may hold the hypothesis itself: its path grows by the step.
    steps_.push_back({destination, view.GetOutputLabel(), hypothesis->step});
    slot->state = destination;
    // The steps of a beaten path stay in the store until the next Reset(), since other paths may
    // link to them.
    slot->step = steps_.size() - 1;
    slot->score = score;
    return slot;
}

void WfstDecoder::StateTable::Collect(std::vector<Hypothesis*>& list) {
    for (Hypothesis* hypothesis : list) pool_.Release(hypothesis);
    list.clear();
    for (const uint64_t state : active_) {
        list.push_back(slots_[state]);
        // The list owns the hypothesis from here; a slot left filled would compete with the scores
        // of the next label.
        slots_[state] = nullptr;
    }
    active_.clear();
}

// stateTable_ refers to pool_ and steps_, so the class must declare both before it: they are then
// built first and destroyed last.
WfstDecoder::WfstDecoder(const WfstNetwork& network) : network_(network), stateTable_(pool_, steps_) {}

WfstDecoder::~WfstDecoder() {
    ReleaseAll(current_);
    ReleaseAll(finished_);
    stateTable_.Clear();
    pool_.Clear();
}

void WfstDecoder::SetPolicy(uint8_t policy) {
    if (policy != Max && policy != Min) throw std::logic_error("WfstDecoder::SetPolicy() Unknown policy.");
    policy_ = static_cast<Policy>(policy);
    stateTable_.Reset(policy_, network_.GetStateCount());
}

void WfstDecoder::SetSearchBandWidth(uint64_t width) {
    if (width == 0) throw std::logic_error("WfstDecoder::SetSearchBandWidth(). Zero is not allowed.");
    searchBandWidth_ = width;
}

bool WfstDecoder::Transit(uint64_t label) {
    if (label == kEpsilon) return false;
    // No hypotheses means no search is running, so one starts from state 0 and the states its
    // epsilon arcs reach.
    if (current_.empty()) {
        stateTable_.Reset(policy_, network_.GetStateCount());
        CloseEpsilon();
        stateTable_.Collect(current_);
    }
    for (Hypothesis* hypothesis : current_) {
        const WfstArcList arcs(network_, hypothesis->state);
        for (uint64_t position = arcs.Find(label); position < arcs.GetSize(); ++position) {
            const uint64_t arc = arcs.GetArcIndex(position);
            // Find() may land on a larger label when the state lacks this one, so the label is
            // compared; several arcs with the same label are all taken.
            if (network_.GetInputLabel(arc) != label) break;
            stateTable_.Extend(hypothesis, network_, arc);
        }
    }
    // Extend() has finished reading the old hypotheses, so the epsilon closure may reuse them.
    ReleaseAll(current_);
    CloseEpsilon();
    stateTable_.Collect(current_);
    if (searchBandWidth_ < current_.size()) {
        // With a width of 2 under Max, scores -3, -1 and -2 leave -1 and -2.
        SortHypothesisList(current_);
        for (uint64_t i = searchBandWidth_; i < current_.size(); ++i) pool_.Release(current_[i]);
        current_.resize(searchBandWidth_);
    }
    return !current_.empty();
}

bool WfstDecoder::Finalize() {
    ReleaseAll(finished_);
    for (Hypothesis* hypothesis : current_) {
        const uint64_t state = hypothesis->state;
        if (network_.IsFinal(state)) {
            hypothesis->score += network_.GetFinalWeight(state);
            finished_.push_back(hypothesis);
        } else {
            pool_.Release(hypothesis);
        }
    }
    // Each pointer has gone to finished_ or to the pool, so nothing is released here.
    current_.clear();
    SortHypothesisList(finished_);
    current_.swap(finished_);
    return !current_.empty();
}

double WfstDecoder::GetResult(uint64_t index, std::vector<uint64_t>& outputs) const {
    if (index >= current_.size()) {
        throw std::logic_error("Failed to get WFST result. Hypothesis index is too large.");
    }
    const Hypothesis& hypothesis = *current_[index];
    outputs.clear();
    // The links run from the end to the start: a path with outputs 0, 5, 0, 7 is read as 7, 5 and
    // then reversed to 5, 7.
    for (uint64_t step = hypothesis.step; step != kNoStep; step = steps_[step].previous) {
        if (steps_[step].output != kEpsilon) outputs.push_back(steps_[step].output);
    }
    std::reverse(outputs.begin(), outputs.end());
    return hypothesis.score;
}

void WfstDecoder::SortHypothesisList(std::vector<Hypothesis*>& list) const {
    if (policy_ != Max && policy_ != Min) throw std::logic_error("WfstDecoder::SortHypothesisList() Unknown policy.");
    // NaN scores go last, so that the order stays a strict weak one.
    const Policy policy = policy_;
    std::sort(list.begin(), list.end(), [policy](const Hypothesis* a, const Hypothesis* b) {
        if (std::isnan(a->score) || std::isnan(b->score)) return !std::isnan(a->score) && std::isnan(b->score);
        return IsBetter(policy, a->score, b->score);
    });
}

void WfstDecoder::ReleaseAll(std::vector<Hypothesis*>& list) {
    for (Hypothesis* hypothesis : list) pool_.Release(hypothesis);
    list.clear();
}

void WfstDecoder::ExpandEpsilon(Hypothesis* hypothesis) {
    struct Frame {
        Hypothesis* hypothesis;
        uint64_t state;
        uint64_t position;
    };
    std::vector<Frame> frames;
    const auto push = [&](Hypothesis* next) {
        const uint64_t state = next->state;
        frames.push_back({next, state, WfstArcList(network_, state).Find(kEpsilon)});
    };
    push(hypothesis);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const WfstArcList arcs(network_, frame.state);
        if (frame.position >= arcs.GetSize() || network_.GetInputLabel(arcs.GetArcIndex(frame.position)) != kEpsilon) {
            frames.pop_back();
            continue;
        }
        // The position advances before push(), which may move the frames and invalidate the
        // reference.
        const uint64_t arc = arcs.GetArcIndex(frame.position++);
        if (Hypothesis* extended = stateTable_.Extend(frame.hypothesis, network_, arc)) push(extended);
    }
}

void WfstDecoder::CloseEpsilon() {
    // States first reached during the loop join active_ but are expanded on the way, so the count
    // is taken beforehand.
    const uint64_t count = stateTable_.GetActiveCount();
    for (uint64_t i = 0; i < count; ++i) {
        if (Hypothesis* hypothesis = stateTable_.GetActive(i)) ExpandEpsilon(hypothesis);
    }
}

}  // namespace nwsinger2
