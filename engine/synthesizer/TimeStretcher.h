#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Re-times a stream generated on the first-stage timing to the final timing,
// state by state: a frame at some fraction of a final state reads the source
// at the same fraction of that state's first-stage frames, interpolating
// linearly between neighbouring source frames when asked to.
class TimeStretcher : public SingleInputNode<double> {
public:
    TimeStretcher(IRandomAccessParameter<double>* source, ITimingInfoGetter* firstStageTiming,
                  ITimingInfoGetter* finalTiming, uint64_t dimension, bool interpolate);

    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    double SourcePositionOf(const ITimingInfoGetter::TimingInfo& record);
    void Reset();

    ITimingInfoGetter* firstStageTiming_;
    ITimingInfoGetter* finalTiming_;
    uint64_t dimension_;
    bool interpolate_;
    uint64_t position_ = 0;
    // Entry k: the first first-stage frame of state k counted over all phonemes.
    std::vector<uint64_t> stateStarts_;
    std::vector<double> sourcePositions_;
    GeneratedParameters<double> sourceFrames_;
};

}  // namespace nwsinger2
