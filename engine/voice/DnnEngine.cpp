/*
 * Runs a sequence of frames through a model that takes a fixed number of frames per run. Full
 * segments go straight from input to output; a remainder goes through the scratch buffers, which
 * keep their storage between calls.
 */
#include "engine/voice/DnnEngine.h"

#include <algorithm>

#include "engine/voice/DnnModel.h"

namespace nwsinger2 {

StatusCode DnnEngine::Set(DnnModel* model) {
    model_ = model;
    return StatusCode::Success;
}

StatusCode DnnEngine::Run(const std::vector<float>& input, std::vector<float>& output) {
    if (model_ == nullptr) return StatusCode::LogicError;
    if (input.empty()) {
        output.clear();
        return StatusCode::Success;
    }
    const uint64_t inputWidth = model_->GetInputDimensions();
    const uint64_t outputWidth = model_->GetOutputDimensions();
    const uint64_t segment = model_->GetSegmentLength();
    // Has to come before the remainder below, which would divide by zero.
    if (inputWidth == 0) return StatusCode::LogicError;
    // A model without frames per run would never advance; the voice refuses it at load.
    if (segment == 0) return StatusCode::InvalidInputError;
    if (input.size() % inputWidth != 0) return StatusCode::InvalidInputError;
    uint64_t frames = input.size() / inputWidth;
    if (!model_->IsSplittable() && frames > segment) return StatusCode::InvalidInputError;
    output.resize(frames * outputWidth);

    const float* in = input.data();
    float* out = output.data();
    if (model_->IsSplittable()) {
        // With a segment of 100, 250 frames take two runs here and leave 50 for the padded run.
        for (; frames >= segment; frames -= segment, in += segment * inputWidth, out += segment * outputWidth)
            if (model_->Run(in, out) != StatusCode::Success) return StatusCode::UnknownError;
    }
    if (frames == 0) return StatusCode::Success;
    // Reached only by a model that cannot be split, since the loop above leaves less than a
    // segment.
    if (frames == segment)
        return model_->Run(in, out) == StatusCode::Success ? StatusCode::Success : StatusCode::UnknownError;

    inputScratch_.resize(segment * inputWidth);
    outputScratch_.resize(segment * outputWidth);
    std::copy(in, in + frames * inputWidth, inputScratch_.begin());
    // There is at least one frame left here, so the pointer stays inside the input.
    const float* lastFrame = in + (frames - 1) * inputWidth;
    for (uint64_t f = frames; f < segment; ++f)
        std::copy(lastFrame, lastFrame + inputWidth, inputScratch_.begin() + f * inputWidth);
    if (model_->Run(inputScratch_.data(), outputScratch_.data()) != StatusCode::Success)
        return StatusCode::UnknownError;
    // The model writes a whole segment, but out has room only for the remaining frames, hence the
    // detour.
    std::copy(outputScratch_.begin(), outputScratch_.begin() + frames * outputWidth, out);
    return StatusCode::Success;
}

}  // namespace nwsinger2
