#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/voice/INeuralVocoderModule.h"

namespace nwsinger2 {

// The vocoder network as the waveform nodes see it: its segment geometry and
// one serialised run. The waveform generator and the excitation prenet of one
// voice may both use it from different threads; they never run it at once.
class NeuralVocoderModel {
public:
    virtual ~NeuralVocoderModel() = default;

    // The module is not owned. Always 0.
    StatusCode Initialize(INeuralVocoderModule* module, uint64_t frameFeatureDimension, uint64_t sampleFeatureDimension,
                          uint64_t recurrentFeatureDimension, uint64_t samplingFrequency, uint64_t framePeriod,
                          uint64_t segmentLength, uint64_t leftMarginLength, uint64_t rightMarginLength);

    // One segment: frameFeatures holds segment length x frame-feature dimension
    // values, sampleFeatures segment length x frame period x sample-feature
    // dimension (or nothing), output room for the frames between the margins
    // x frame period. 0, or 2 when the module fails; without a module a
    // std::logic_error.
    StatusCode Run(bool continuing, const std::vector<float>& frameFeatures, const std::vector<float>& sampleFeatures,
                   const std::vector<float>& recurrentFeatures, std::vector<float>& output);

    void Clear();

    INeuralVocoderModule* GetModule() const { return module_; }
    uint64_t GetFrameFeatureDimension() const { return frameFeatureDimension_; }
    uint64_t GetSampleFeatureDimension() const { return sampleFeatureDimension_; }
    uint64_t GetRecurrentFeatureDimension() const { return recurrentFeatureDimension_; }
    uint64_t GetSamplingFrequency() const { return samplingFrequency_; }
    uint64_t GetFramePeriod() const { return framePeriod_; }
    uint64_t GetSegmentLength() const { return segmentLength_; }
    uint64_t GetLeftMarginLength() const { return leftMarginLength_; }
    uint64_t GetRightMarginLength() const { return rightMarginLength_; }

private:
    std::mutex mutex_;
    INeuralVocoderModule* module_ = nullptr;
    uint64_t frameFeatureDimension_ = 0;
    uint64_t sampleFeatureDimension_ = 0;
    uint64_t recurrentFeatureDimension_ = 0;
    uint64_t samplingFrequency_ = 0;
    uint64_t framePeriod_ = 0;
    uint64_t segmentLength_ = 0;
    uint64_t leftMarginLength_ = 0;
    uint64_t rightMarginLength_ = 0;
};

}  // namespace nwsinger2
