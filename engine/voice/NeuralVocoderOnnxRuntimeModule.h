#pragma once

#include <cstdint>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamForward.h"
#include "engine/voice/INeuralVocoderModule.h"
#include "engine/voice/OnnxRuntimeModelSet.h"

namespace nwsinger2 {

// A neural vocoder carried in the voice as ONNX models. The first model takes
// the sample features, then the frame features, and writes the output; it has
// no recurrent input and keeps no state between runs.
class NeuralVocoderOnnxRuntimeModule : public INeuralVocoderModule {
public:
    // Reads one model-set record (its errors propagate). Always 0.
    StatusCode Load(IInputStream& stream);

    void Unload() override { models_.Clear(); }
    // False, without running, when there are no frame features, no room for
    // output, any recurrent features, or buffers the model does not take.
    bool Run(bool continuing, const std::vector<float>& frameFeatures, const std::vector<float>& sampleFeatures,
             const std::vector<float>& recurrentFeatures, std::vector<float>& output) override;

    // True when the first model takes exactly these element counts.
    bool AcceptsSegment(uint64_t sampleCount, uint64_t frameCount, uint64_t outputCount) const;

    OnnxRuntimeModelSet& GetModelSet() { return models_; }

private:
    OnnxRuntimeModelSet models_;
};

}  // namespace nwsinger2
