/*
 * Feeds blocks of source frames through a DnnEngine and hands the results on as frames of doubles.
 * Each Read pulls a block from the source, cuts out the input columns as floats, pads the block,
 * runs the engine and copies out the part that belongs to real frames. The read position lives in
 * the source alone.
 */
#include "engine/voice/DnnParameterConverter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/DnnEngine.h"

namespace nwsinger2 {

namespace {

template <typename T>
void Release(std::vector<T>& values) {
    // clear() would keep the capacity; swapping with an empty temporary gives the memory up.
    std::vector<T>().swap(values);
}

}  // namespace

// A frameMultiple of 0 becomes 1, which means no padding and keeps the rounding in Read from
// dividing by zero.
DnnParameterConverter::DnnParameterConverter(DnnEngine* engine, IRandomAccessParameter<double>* source,
                                             ITimingInfoGetter*, uint64_t inputOffset, uint64_t inputDimension,
                                             uint64_t outputDimension, uint64_t frameMultiple, const std::string& name)
    : engine_(engine),
      source_(source),
      inputOffset_(inputOffset),
      inputDimension_(inputDimension),
      outputDimension_(outputDimension),
      frameMultiple_(std::max<uint64_t>(frameMultiple, 1)),
      name_(name) {}

void DnnParameterConverter::ReleaseBuffers() {
    Release(sourceFrames_);
    Release(inputValues_);
    Release(outputValues_);
}

bool DnnParameterConverter::Open() {
    ReleaseBuffers();
    return source_->Open();
}

uint64_t DnnParameterConverter::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    // Checked before the source is touched, so its position is unchanged when this throws.
    if (out.GetDimension() < outputDimension_) {
        throw SynthesizerException("DnnParameterConverter::Read() Vector length is wrong.");
    }
    const uint64_t start = source_->GetPosition();
    const uint64_t sourceWidth = inputOffset_ + inputDimension_;
    sourceFrames_.assign(count * sourceWidth, 0.0);
    VectorParameterWrapper<double> sourceBlock(sourceFrames_.data(), sourceWidth);
    const uint64_t read = source_->Read(count, sourceBlock);
    if (read == 0) {
        ReleaseBuffers();
        return 0;
    }

    // Rounds up to the next multiple: 10 frames with a multiple of 4 give (10 + 3) / 4 * 4 = 12,
    // and rows 10 and 11 repeat frame 9. At least one frame was read here, so read - 1 cannot
    // wrap.
    const uint64_t padded = (read + frameMultiple_ - 1) / frameMultiple_ * frameMultiple_;
    inputValues_.resize(padded * inputDimension_);
    for (uint64_t i = 0; i < padded; ++i) {
        const double* frame = sourceBlock.GetVector(std::min(i, read - 1)) + inputOffset_;
        for (uint64_t j = 0; j < inputDimension_; ++j)
            inputValues_[i * inputDimension_ + j] = static_cast<float>(frame[j]);
    }
    // sourceBlock points into this memory and must not be used from here on.
    Release(sourceFrames_);

    const StatusCode status = engine_->Run(inputValues_, outputValues_);
    Release(inputValues_);
    // Only the frames really read need outputs; those of the padding are ignored.
    if (status != StatusCode::Success || outputValues_.size() < read * outputDimension_) {
        ReleaseBuffers();
        source_->Seek(static_cast<int32_t>(start), FROM_BEGIN);
        return 0;
    }
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        for (uint64_t j = 0; j < outputDimension_; ++j) {
            const float value = outputValues_[i * outputDimension_ + j];
            frame[j] = std::isfinite(value) ? static_cast<double>(value) : 0.0;
        }
    }
    ReleaseBuffers();
    return read;
}

}  // namespace nwsinger2
