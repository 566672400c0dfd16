#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/core/IStringIdMapper.h"

namespace nwsinger2 {

// A weighted finite-state transducer held in flat arrays. State 0 is the
// start state; label 0 is epsilon on either side. The arcs of a state are one
// run of the arc arrays, sorted by input label; the final states are sorted
// ascending. Labels are ids of the caller's symbol mappers.
//
// Stored form (little-endian): state count S, arc count A and final count F
// as u64, then firstArc (S x u64), arcCount (S x u32), input labels, output
// labels, next states (A x u64 each), arc weights (A x f64), final states
// (F x u64) and final weights (F x f64). Nothing follows the counts when S is
// 0, no arc arrays when A is 0, no final arrays when F is 0.
class WfstNetwork : public IStreamReadable, public IStreamWritable {
public:
    struct Arc {
        uint64_t source;
        uint64_t destination;
        uint64_t input;
        uint64_t output;
        double weight;
    };
    struct FinalState {
        uint64_t state;
        double weight;
    };

    void Clear();

    // Refuses, with StreamException and an empty network, arcs outside the
    // arc table or unsorted within a state, next states and final states
    // outside the state count, and a cycle of epsilon arcs carrying any
    // non-zero weight (a search would go round it for ever).
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    // Reads the line form: "state [weight]" marks a final state, "source
    // destination input output [weight]" is an arc. False, with an empty
    // network, for a line of any other shape or an epsilon cycle carrying
    // weight; a field that is not a number throws the standard conversion
    // errors.
    bool FromTextStream(IInputStream& stream, IStringIdMapper& inputSymbols, IStringIdMapper& outputSymbols);
    // Builds the network from arcs and final states held in memory, as the
    // line form would from the same arcs and labels; no text is parsed, so
    // no symbol can change the network's shape. False, with an empty
    // network, for a final state outside the states the arcs reach or an
    // epsilon cycle carrying weight.
    bool Build(std::vector<Arc> arcs, std::vector<FinalState> finals);

    uint64_t GetStateCount() const { return firstArc_.size(); }
    uint64_t GetArcCount() const { return inputLabel_.size(); }
    uint64_t GetFinalCount() const { return finalState_.size(); }

    // 0.0 for a state that is not final.
    double GetFinalWeight(uint64_t state) const;
    bool IsFinal(uint64_t state) const;
    uint64_t GetFinalState(uint64_t entry) const { return finalState_[entry]; }

    // The arcs of a state: indices GetFirstArc(state) up to, but excluding,
    // GetFirstArc(state) + GetStateArcCount(state).
    uint64_t GetFirstArc(uint64_t state) const { return firstArc_[state]; }
    uint32_t GetStateArcCount(uint64_t state) const { return arcCount_[state]; }
    // Position within the state's run of the first arc whose input label is
    // not less than the label, or the run's length; for epsilon also the
    // run's length when the run starts with a non-epsilon arc.
    uint64_t FindArc(uint64_t state, uint64_t label) const;

    uint64_t GetInputLabel(uint64_t arc) const { return inputLabel_[arc]; }
    uint64_t GetOutputLabel(uint64_t arc) const { return outputLabel_[arc]; }
    uint64_t GetNextState(uint64_t arc) const { return nextState_[arc]; }
    double GetArcWeight(uint64_t arc) const { return arcWeight_[arc]; }

private:
    void BuildFromArcs(std::vector<Arc>& arcs);
    void AppendState();
    // The message of the first broken invariant, nullptr when there is none.
    const char* FindFault() const;
    bool HasWeightedEpsilonCycle() const;

    std::vector<uint64_t> firstArc_;
    std::vector<uint32_t> arcCount_;
    std::vector<uint64_t> inputLabel_;
    std::vector<uint64_t> outputLabel_;
    std::vector<uint64_t> nextState_;
    std::vector<double> arcWeight_;
    std::vector<uint64_t> finalState_;
    std::vector<double> finalWeight_;
};

}  // namespace nwsinger2
