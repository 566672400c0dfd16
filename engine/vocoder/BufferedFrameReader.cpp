/*
 * Hands out frames from a batch that the derived class makes through MakeFrames. Read and
 * ReadSingle both ask HaveFrames for a batch whenever the held one is spent, then advance index_
 * and position_ together. That keeps position_ - index_ equal to the batch's first frame, which
 * MoveTo relies on to judge a seek.
 */
#include "engine/vocoder/BufferedFrameReader.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/dsp/PrecisionConversion.h"

namespace nwsinger2 {

void BufferedFrameReader::MoveTo(uint64_t target) {
    const uint64_t begin = position_ - index_;
    // The first test keeps the unsigned subtraction from wrapping. With position_ 12, index_ 2 and
    // count_ 5 the batch starts at 10: target 15 sets index_ to 5, spent but kept, while 16
    // releases it.
    if (target >= begin && target - begin <= count_) {
        index_ = target - begin;
    } else {
        ReleaseCache();
    }
    position_ = target;
}

int64_t BufferedFrameReader::Seek(int32_t offset, int32_t origin) {
    MoveTo(CalculateSeekPosition(position_, offset, origin));
    return static_cast<int64_t>(position_);
}

void BufferedFrameReader::ReleaseCache() {
    index_ = 0;
    count_ = 0;
    frames_.clear();
    OnRelease();
}

bool BufferedFrameReader::HaveFrames(uint64_t wanted) {
    if (index_ < count_) return true;
    // The spent batch stays for seeks back until a new one is made.
    const uint64_t made = MakeFrames(wanted, nextFrames_);
    if (made == 0) return false;
    // Swapping copies no frames and leaves the spent buffer's storage for the next batch.
    frames_.swap(nextFrames_);
    index_ = 0;
    count_ = made;
    return true;
}

uint64_t BufferedFrameReader::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t width = GetFrameWidth();
    if (out.GetDimension() != width) throw SynthesizerException(readError_ + "Dimension of parameters is wrong.");
    uint64_t delivered = 0;
    while (delivered < count && HaveFrames(count - delivered)) {
        const double* frame = frames_.data() + index_ * width;
        std::copy(frame, frame + width, out.GetVector(delivered));
        ++index_;
        ++position_;
        ++delivered;
    }
    return delivered;
}

uint64_t BufferedFrameReader::ReadSingle(uint64_t count, uint64_t width, float* out) {
    if (count == 0) return 0;
    if (width != GetFrameWidth()) throw SynthesizerException(readError_ + "Dimension of parameters is wrong.");
    uint64_t delivered = 0;
    while (delivered < count && HaveFrames(count - delivered)) {
        // With 10 frames wanted and 4 left in the batch, this pass converts 4 and the next asks
        // for 6.
        const uint64_t run = std::min(count - delivered, count_ - index_);
        ConvertToSingle(frames_.data() + index_ * width, out + delivered * width, run * width);
        index_ += run;
        position_ += run;
        delivered += run;
    }
    return delivered;
}

}  // namespace nwsinger2
