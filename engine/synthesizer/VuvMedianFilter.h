#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IVuvThresholdSetter.h"
#include "engine/synthesizer/ParametersWithSideBuffer.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Decides each frame's voicing by a majority vote over a window of frames
// around it; a tie keeps the frame's own state. Only the voicing value of a
// frame changes, to 1.0 or 0.0.
class VuvMedianFilter : public SingleInputNode<double>, public IVuvThresholdSetter {
public:
    VuvMedianFilter(IRandomAccessParameter<double>* source, uint64_t dimension, uint64_t vuvIndex);

    // An even size reaches one frame further to the left.
    void SetWindowSize(uint64_t size);
    void SetVuvThreshold(double threshold) override;
    double GetVuvThreshold() override { return threshold_; }

    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    uint64_t dimension_;
    uint64_t vuvIndex_;
    double threshold_ = 0.5;
    uint64_t leftFrames_ = 0;
    uint64_t rightFrames_ = 0;
    ParametersWithSideBuffer sideBuffer_;
    uint64_t position_ = 0;
    std::vector<double> decisions_;
};

}  // namespace nwsinger2
