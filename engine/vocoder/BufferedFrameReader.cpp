#include "engine/vocoder/BufferedFrameReader.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

void BufferedFrameReader::MoveTo(uint64_t target) {
    const uint64_t begin = position_ - index_;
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

uint64_t BufferedFrameReader::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t width = GetFrameWidth();
    if (out.GetDimension() != width) throw SynthesizerException(readError_ + "Dimension of parameters is wrong.");
    uint64_t delivered = 0;
    while (delivered < count) {
        if (index_ == count_) {
            // The spent batch stays for seeks back until a new one is made.
            nextFrames_.clear();
            const uint64_t made = MakeFrames(count - delivered, nextFrames_);
            if (made == 0) break;
            frames_.swap(nextFrames_);
            index_ = 0;
            count_ = made;
        }
        const double* frame = frames_.data() + index_ * width;
        std::copy(frame, frame + width, out.GetVector(delivered));
        ++index_;
        ++position_;
        ++delivered;
    }
    return delivered;
}

}  // namespace nwsinger2
