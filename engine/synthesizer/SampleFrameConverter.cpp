/*
 * Turns sample requests into frame requests to the synthesizer, in one of three ways chosen in
 * Read. The position is the pair of frameIndex_ and offsetInFrame_, shared by Seek and the two
 * ways that work by frame period. Ordinary synthesis goes through frameBuffer_, which is empty
 * when the current frame has yet to be fetched. With a given excitation the synthesizer works
 * straight in the caller's samples instead.
 */
#include "engine/synthesizer/SampleFrameConverter.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

const ILabel* SampleFrameConverter::GetLabel() {
    return synthesizer_->GetLabel();
}

bool SampleFrameConverter::Open() {
    frameIndex_ = 0;
    offsetInFrame_ = 0;
    frameBuffer_.clear();
    return synthesizer_->Open();
}

void SampleFrameConverter::Close() {
    synthesizer_->Close();
}
bool SampleFrameConverter::UsesGivenExcitation() {
    return synthesizer_->UsesGivenExcitation();
}
uint64_t SampleFrameConverter::GetSamplingFrequency() {
    return synthesizer_->GetSamplingFrequency();
}
uint64_t SampleFrameConverter::GetFramePeriod() {
    return synthesizer_->GetFramePeriod();
}

bool SampleFrameConverter::IsEnd() {
    return offsetInFrame_ == 0 && synthesizer_->IsEnd();
}

uint64_t SampleFrameConverter::Read(uint64_t count, double* samples, uint64_t) {
    // Tested before the count and the frame period, because the period does not size the request
    // here. This way leaves frameIndex_ and offsetInFrame_ as they are.
    if (synthesizer_->IsRealtimeSpeedControlled()) return ReadWholeRequestAsOneFrame(count, samples);
    const uint64_t framePeriod = synthesizer_->GetFramePeriod();
    if (count == 0) return 0;
    if (synthesizer_->UsesGivenExcitation()) return ReadWithGivenExcitation(count, samples, framePeriod);
    return ReadFromFrames(count, samples, framePeriod);
}

// Under real-time speed control the synthesizer decides how much time one
// request covers, so the request is one frame of the caller's size.
uint64_t SampleFrameConverter::ReadWholeRequestAsOneFrame(uint64_t count, double* samples) {
    VectorParameterWrapper<double> frame(samples, count);
    return synthesizer_->Read(1, frame) == 1 ? count : 0;
}

uint64_t SampleFrameConverter::ReadWithGivenExcitation(uint64_t count, double* samples, uint64_t framePeriod) {
    uint64_t done = 0;
    while (done < count) {
        // Stops at the frame's end, as one call addresses one frame. With a period of 80, offset
        // 70 and count 100, the parts are 10, 80 and 10.
        const uint64_t part = std::min(count - done, framePeriod - offsetInFrame_);
        const uint64_t written =
            synthesizer_->ReadPartOfFrameWithGivenExcitation(frameIndex_, offsetInFrame_, part, samples + done);
        // When fewer samples than part are written, the loop asks again from the new offset; it
        // gives up when nothing comes.
        if (written == 0) break;
        done += written;
        offsetInFrame_ += written;
        if (offsetInFrame_ >= framePeriod) {
            offsetInFrame_ = 0;
            ++frameIndex_;
        }
    }
    return done;
}

uint64_t SampleFrameConverter::ReadFromFrames(uint64_t count, double* samples, uint64_t framePeriod) {
    uint64_t done = 0;
    while (done < count) {
        if (frameBuffer_.empty()) {
            frameBuffer_.resize(framePeriod);
            const int64_t reached = synthesizer_->Seek(static_cast<int32_t>(frameIndex_), FROM_BEGIN);
            if (static_cast<uint64_t>(reached) != frameIndex_) {
                // The buffer was already sized, so it must be emptied on failure, or the next read
                // would hand out its zeros as a loaded frame.
                frameBuffer_.clear();
                throw SynthesizerException("SampleFrameConverter::Read() Failed to seek synthesizer.");
            }
            VectorParameterWrapper<double> frame(frameBuffer_.data(), framePeriod);
            if (synthesizer_->Read(1, frame) != 1) {
                frameBuffer_.clear();
                break;
            }
        }
        const uint64_t part = std::min(count - done, framePeriod - offsetInFrame_);
        std::copy_n(frameBuffer_.begin() + static_cast<int64_t>(offsetInFrame_), part, samples + done);
        done += part;
        offsetInFrame_ += part;
        if (offsetInFrame_ == framePeriod) {
            frameBuffer_.clear();
            ++frameIndex_;
            offsetInFrame_ = 0;
        }
    }
    return done;
}

int64_t SampleFrameConverter::Seek(int32_t offset, int32_t origin) {
    const uint64_t position = CalculateSeekPosition(GetPosition(), offset, origin);
    const uint64_t framePeriod = synthesizer_->GetFramePeriod();
    const uint64_t frame = position / framePeriod;
    // A move within the same frame keeps its samples. With a period of 80, positions 245 and 250
    // are offsets 5 and 10 of frame 3, so going from one to the other needs no new synthesis.
    if (frame != frameIndex_) frameBuffer_.clear();
    frameIndex_ = frame;
    offsetInFrame_ = position % framePeriod;
    return static_cast<int64_t>(position);
}

uint64_t SampleFrameConverter::GetPosition() {
    return frameIndex_ * synthesizer_->GetFramePeriod() + offsetInFrame_;
}

}  // namespace nwsinger2
