#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Adds a sine to the log F0 whose depth (cents, at most 400) and rate (Hz,
// held to [2, 10]) come frame by frame from a vibrato stream of two columns.
// Each stretch of voiced frames with vibrato fades in and out over about half
// a vibrato period. The fade and the summed rate of every frame are kept until
// the cache is released.
class VibratoAdder : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    VibratoAdder(IRandomAccessParameter<double>* logF0, IRandomAccessParameter<double>* vibrato, double framePeriod);

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;
    void ReleaseCache() override;

private:
    bool ReadOne(IRandomAccessParameter<double>& node, uint64_t frame, double* values, uint64_t dimension);
    // 1 active, 0 inactive, -1 when a read fails.
    int IsActive(uint64_t frame, double* rate);
    double ActiveRate(uint64_t frame);
    // The envelope and phase of the frame's run of active frames, computed
    // whole when missing: a run depends on nothing before it.
    void ComputeShape(uint64_t frame);
    // Makes room for the shape of [begin, end) and lets the frames before a
    // run that starts far from the base go.
    void MakeShapeRoom(uint64_t begin, uint64_t end);

    IRandomAccessParameter<double>* source_;
    IRandomAccessParameter<double>* vibrato_;
    double framePeriod_;
    double rampStep_;
    double amplitudeFactor_ = 1.0;
    // The shape of frames from shapeBase_ on.
    std::vector<double> envelope_;
    std::vector<double> phase_;
    uint64_t shapeBase_ = 0;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
