/*
 * Serves as a vocoder by running the first model of an ONNX model set. Load fills the set, and Run
 * lets AcceptsSegment compare the buffers with the model's element counts before raw pointers go
 * to the model, which writes into the caller's output vector.
 */
#include "engine/voice/NeuralVocoderOnnxRuntimeModule.h"

#include "engine/voice/OrtException.h"

namespace nwsinger2 {

StatusCode NeuralVocoderOnnxRuntimeModule::Load(IInputStream& stream) {
    models_.FromStream(stream);
    return StatusCode::Success;
}

bool NeuralVocoderOnnxRuntimeModule::AcceptsSegment(uint64_t sampleCount, uint64_t frameCount,
                                                    uint64_t outputCount) const {
    if (models_.GetSize() == 0) return false;
    const OnnxRuntimeWrapper& model = models_.GetModel(0);
    // Order matters as well as size: counts {240, 80} do not match a model that lists {80, 240}.
    return model.GetInputElementCounts() == std::vector<uint64_t>{sampleCount, frameCount} &&
           model.GetOutputElementCounts() == std::vector<uint64_t>{outputCount};
}

bool NeuralVocoderOnnxRuntimeModule::Run(bool, const std::vector<float>& frameFeatures,
                                         const std::vector<float>& sampleFeatures,
                                         const std::vector<float>& recurrentFeatures, std::vector<float>& output) {
    // The output must already have its final size, because it is never resized here.
    if (frameFeatures.empty() || output.empty() || !recurrentFeatures.empty()) return false;
    if (!AcceptsSegment(sampleFeatures.size(), frameFeatures.size(), output.size())) return false;
    try {
        return models_.Run(
                   0, {{sampleFeatures.data(), sampleFeatures.size()}, {frameFeatures.data(), frameFeatures.size()}},
                   {{output.data(), output.size()}}) == StatusCode::Success;
    } catch (const Ort::Exception&) {
        // A run the runtime refuses is a failed run like any other.
        return false;
    }
}

}  // namespace nwsinger2
