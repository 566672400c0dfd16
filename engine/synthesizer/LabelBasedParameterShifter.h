#pragma once

#include <cstdint>
#include <functional>

#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Adds each label entry's shift to one column (the log F0) of the frames it
// passes on. Where the shift changes between two phonemes it moves linearly
// over a window around the boundary: up to 4 frames (at most half the earlier
// phoneme, rounded up) before it and up to 4 frames (at most half the later
// one, rounded down) after it. Unvoiced frames stay as they are.
class LabelBasedParameterShifter : public SingleInputNode<double> {
public:
    using ShiftFunction = std::function<double(const ILabel& label, uint64_t entry)>;

    LabelBasedParameterShifter(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                               ShiftFunction shiftOf, uint64_t column);

    const ILabel* GetLabel() override;
    bool Open() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    double ShiftAt(uint64_t frame, const ILabel& label);

    ITimingInfoGetter* timing_;
    ShiftFunction shiftOf_;
    uint64_t column_;
};

}  // namespace nwsinger2
