/*
 * Reads the source shift_ frames beyond this node's own position and fills the gap this leaves at
 * the end with copies of the last frame. Each Read seeks the source first, so it does not depend
 * on where the source was left. A read shorter than asked is taken as the source's end.
 */
#include "engine/synthesizer/ParameterTimeShifter.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

bool ParameterTimeShifter::Open() {
    ResetPosition();
    return input_->Open();
}

void ParameterTimeShifter::Close() {
    input_->Close();
    ResetPosition();
}

void ParameterTimeShifter::SeekSource(uint64_t frame, const char* error) {
    if (input_->Seek(static_cast<int32_t>(frame), FROM_BEGIN) != static_cast<int64_t>(static_cast<int32_t>(frame))) {
        throw SynthesizerException(error);
    }
}

int64_t ParameterTimeShifter::Seek(int32_t offset, int32_t origin) {
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    SeekSource(target + shift_, "Failed to seek parameter time shifter.");
    // Set only after the source has moved, so a seek that throws keeps the old position.
    position_ = target;
    return static_cast<int64_t>(target);
}

uint64_t ParameterTimeShifter::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t dimension = out.GetDimension();
    SeekSource(position_ + shift_, "Failed to seek in parameter time shifter.");
    const uint64_t read = input_->Read(count, out);
    position_ += read;
    if (read == count) return read;

    // The source has ended: the last frames repeat its last frame.
    const uint64_t repeat = std::min(count - read, shift_);
    if (repeat == 0) return read;
    // With 100 source frames, a shift of 10 and position 80, a read of 30 gets 10 source frames
    // and 10 copies, ending at 100.
    if (read > 0) {
        for (uint64_t i = read; i < read + repeat; ++i)
            std::copy_n(out.GetVector(read - 1), dimension, out.GetVector(i));
        position_ += repeat;
        return read + repeat;
    }
    // No frame was read to copy, so the last one is fetched from the unshifted position. At
    // position 95 of 100, 5 frames are left, which also caps the copies at 5.
    SeekSource(position_, "Failed to seek in parameter time shifter.");
    tail_.GetMatrix().Resize(shift_, dimension);
    const uint64_t left = input_->Read(shift_, tail_);
    if (left == 0) return 0;
    const uint64_t delivered = std::min(left, repeat);
    for (uint64_t i = 0; i < delivered; ++i) std::copy_n(tail_.GetVector(left - 1), dimension, out.GetVector(i));
    position_ += delivered;
    return delivered;
}

}  // namespace nwsinger2
