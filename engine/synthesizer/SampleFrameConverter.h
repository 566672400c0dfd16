#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StreamRandomAccessors.h"
#include "engine/synthesizer/ISampleSynthesizer.h"

namespace nwsinger2 {

class ISynthesizer;

// Hands out the synthesizer's frame-wise waveform as samples, from any sample
// position: sample s is sample s mod P of frame s div P (P the frame period).
// One frame is kept while its samples are handed out.
class SampleFrameConverter : public ISampleSynthesizer, public IInputStreamRandomAccessor {
public:
    explicit SampleFrameConverter(ISynthesizer* synthesizer) : synthesizer_(synthesizer) {}

    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;
    // With a given excitation the samples hold it on entry and receive the
    // waveform in place; givenCount is the resampling stage's business.
    uint64_t Read(uint64_t count, double* samples, uint64_t givenCount) override;
    bool UsesGivenExcitation() override;
    uint64_t GetSamplingFrequency() override;
    uint64_t GetFramePeriod() override;
    // Never in the middle of a frame.
    bool IsEnd() override;

    // Moves only the position; the synthesizer is sought when the next frame
    // is read.
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override;

private:
    uint64_t ReadWholeRequestAsOneFrame(uint64_t count, double* samples);
    uint64_t ReadWithGivenExcitation(uint64_t count, double* samples, uint64_t framePeriod);
    uint64_t ReadFromFrames(uint64_t count, double* samples, uint64_t framePeriod);

    ISynthesizer* synthesizer_;
    uint64_t frameIndex_ = 0;
    uint64_t offsetInFrame_ = 0;
    // The samples of frame frameIndex_ once read; empty when not loaded.
    std::vector<double> frameBuffer_;
};

}  // namespace nwsinger2
