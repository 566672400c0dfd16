#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/text/WfstNetwork.h"

namespace nwsinger2 {

// Finds the best paths through a network that accept a sequence of input
// labels, one label per Transit, keeping at most one hypothesis per state
// after each label and following epsilon arcs to closure. Scores add up arc
// weights (and the final weight in Finalize); the policy says whether a
// higher or a lower score is better. Hypotheses are pooled and reused; their
// paths share their beginnings in one store of steps, so that taking an arc
// adds one step instead of copying a path (copies made a search grow with
// the cube of its length).
//
// Calling order: construct; optionally SetPolicy and SetSearchBandWidth;
// Transit per input label while it returns true; Finalize; GetResult(0) is
// then the best path. The network must outlive the decoder and stay unchanged.
class WfstDecoder {
public:
    enum Policy : uint8_t {
        Max = 0,  // a higher score is better
        Min = 1,  // a lower score is better
    };

    struct Hypothesis {
        uint64_t state = 0;  // where the path ends
        uint64_t step = 0;   // the path's last step in the decoder's store
        double score = 0.0;
    };

    // One step of a path: the state reached, the output label of the arc
    // taken (epsilon for the start in state 0) and the step before it.
    struct PathStep {
        uint64_t state;
        uint64_t output;
        uint64_t previous;
    };
    static constexpr uint64_t kNoStep = std::numeric_limits<uint64_t>::max();

    // Hypotheses not in use, handed out last in, first out.
    class HypothesisPool {
    public:
        HypothesisPool() = default;
        HypothesisPool(const HypothesisPool&) = delete;
        HypothesisPool& operator=(const HypothesisPool&) = delete;
        virtual ~HypothesisPool();

        // In state 0 at the first step, score 0.0.
        Hypothesis* Acquire();
        void Release(Hypothesis* hypothesis);
        void Clear();

    private:
        std::vector<Hypothesis*> pooled_;
    };

    // The best hypothesis that reached each state during the current step.
    class StateTable {
    public:
        StateTable(HypothesisPool& pool, std::vector<PathStep>& steps) : pool_(pool), steps_(steps) {}
        StateTable(const StateTable&) = delete;
        StateTable& operator=(const StateTable&) = delete;
        ~StateTable() { Clear(); }

        // Starts the path store afresh and leaves the initial hypothesis in
        // state 0; a network without states leaves no hypothesis at all.
        void Reset(Policy policy, uint64_t stateCount);
        void Clear();
        // The hypothesis now in the arc's next state, or nullptr when the
        // one already there is at least as good (the earlier one wins ties).
        Hypothesis* Extend(Hypothesis* hypothesis, const WfstNetwork& network, uint64_t arc);
        // Releases what the list holds, then moves the filled slots into it
        // in the order the states were first reached.
        void Collect(std::vector<Hypothesis*>& list);

        uint64_t GetActiveCount() const { return active_.size(); }
        Hypothesis* GetActive(uint64_t position) const { return slots_[active_[position]]; }

    private:
        HypothesisPool& pool_;
        std::vector<PathStep>& steps_;
        std::vector<Hypothesis*> slots_;
        std::vector<uint64_t> active_;
        Policy policy_ = Max;
    };

    explicit WfstDecoder(const WfstNetwork& network);
    WfstDecoder(const WfstDecoder&) = delete;
    WfstDecoder& operator=(const WfstDecoder&) = delete;
    virtual ~WfstDecoder();

    // A value other than Max or Min throws std::logic_error.
    void SetPolicy(uint8_t policy);
    // 0 throws std::logic_error.
    void SetSearchBandWidth(uint64_t width);

    // Consumes one input label; true while a hypothesis survives. Epsilon is
    // refused (false, nothing changed). After a false the next Transit starts
    // a new search.
    bool Transit(uint64_t label);
    // Keeps the hypotheses that stand in a final state, adds the final
    // weights and sorts them best first; true when one remains.
    bool Finalize();
    uint64_t GetResultSize() const { return current_.size(); }
    // The non-epsilon output labels of a hypothesis; returns its score. An
    // index not below GetResultSize throws std::logic_error.
    double GetResult(uint64_t index, std::vector<uint64_t>& outputs) const;
    // Best first under the policy.
    void SortHypothesisList(std::vector<Hypothesis*>& list) const;

private:
    void ReleaseAll(std::vector<Hypothesis*>& list);
    // Follows the epsilon arcs of a hypothesis depth first, each improved
    // hypothesis before the next arc, with an explicit stack.
    void ExpandEpsilon(Hypothesis* hypothesis);
    void CloseEpsilon();

    const WfstNetwork& network_;
    std::vector<Hypothesis*> current_;
    std::vector<Hypothesis*> finished_;
    HypothesisPool pool_;
    std::vector<PathStep> steps_;  // of every path of the present search
    StateTable stateTable_;
    Policy policy_ = Max;
    uint64_t searchBandWidth_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace nwsinger2
