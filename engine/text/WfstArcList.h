#pragma once

#include <cstdint>

#include "engine/text/WfstNetwork.h"

namespace nwsinger2 {

// Views of a network's storage; they hold a reference and one index, and are
// valid while the network is unchanged.

// The arcs of one state.
class WfstArcList {
public:
    WfstArcList(const WfstNetwork& network, uint64_t state) : network_(network), state_(state) {}
    virtual ~WfstArcList() = default;

    uint64_t GetSize() const { return network_.GetStateArcCount(state_); }
    // Position of the first arc whose input label is not less than the label,
    // or GetSize(); for epsilon also GetSize() when the state has no epsilon arc.
    uint64_t Find(uint64_t label) const { return network_.FindArc(state_, label); }
    // Arc index of the arc at a position of this state's run.
    uint64_t GetArcIndex(uint64_t position) const { return network_.GetFirstArc(state_) + position; }

private:
    const WfstNetwork& network_;
    uint64_t state_;
};

// One arc.
class WfstArc {
public:
    WfstArc(const WfstNetwork& network, uint64_t arc) : network_(network), arc_(arc) {}
    virtual ~WfstArc() = default;

    uint64_t GetInputLabel() const { return network_.GetInputLabel(arc_); }
    uint64_t GetOutputLabel() const { return network_.GetOutputLabel(arc_); }
    uint64_t GetNextState() const { return network_.GetNextState(arc_); }
    double GetWeight() const { return network_.GetArcWeight(arc_); }

private:
    const WfstNetwork& network_;
    uint64_t arc_;
};

}  // namespace nwsinger2
