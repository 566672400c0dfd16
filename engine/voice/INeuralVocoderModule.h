#pragma once

#include <vector>

namespace nwsinger2 {

// A runtime that runs a voice's neural vocoder network on one segment.
class INeuralVocoderModule {
public:
    virtual ~INeuralVocoderModule() = default;
    virtual void Unload() = 0;
    // continuing: the run carries on from the previous one; the buffers are the
    // caller's, an empty one stands for an absent input. True on success.
    virtual bool Run(bool continuing, const std::vector<float>& frameFeatures, const std::vector<float>& sampleFeatures,
                     const std::vector<float>& recurrentFeatures, std::vector<float>& output) = 0;
};

}  // namespace nwsinger2
