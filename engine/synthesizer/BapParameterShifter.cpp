/*
 * Adds a per-frame offset to a run of values in each frame and clamps the results. Two streams are
 * moved in step: opening, closing and seeking go to both, and a read takes frames from the source
 * first, then as many offsets. The result is written in place in the caller's frames.
 */
#include "engine/synthesizer/BapParameterShifter.h"

#include <algorithm>
#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

// The lower default is lowest(), not min(), which for a double is the smallest positive normal
// value and would clamp negative sums.
BapParameterShifter::BapParameterShifter(IRandomAccessParameter<double>* source, IRandomAccessParameter<double>* shift)
    : SingleInputNode<double>(source),
      shift_(shift),
      lowerLimit_(std::numeric_limits<double>::lowest()),
      upperLimit_(std::numeric_limits<double>::max()) {}

bool BapParameterShifter::SetIndexRange(uint64_t begin, uint64_t end) {
    if (end <= begin) return false;
    beginIndex_ = begin;
    endIndex_ = end;
    return true;
}

bool BapParameterShifter::Open() {
    return input_->Open() && shift_->Open();
}

void BapParameterShifter::Close() {
    input_->Close();
    shift_->Close();
}

int64_t BapParameterShifter::Seek(int32_t offset, int32_t origin) {
    const int64_t source = input_->Seek(offset, origin);
    const int64_t shift = shift_->Seek(offset, origin);
    if (source != shift) {
        throw SynthesizerException("Failed to seek. BAP parameter shfiter gets different shift results.");
    }
    return source;
}

uint64_t BapParameterShifter::Read(uint64_t count, IParameters<double>& out) {
    uint64_t read = input_->Read(count, out);
    if (read == 0) return 0;
    shifts_.GetMatrix().Resize(read, 1);
    const uint64_t delivered = shift_->Read(read, shifts_);
    if (delivered < read) {
        // With 10 source frames but only 7 offsets, the source goes back to the shift stream's
        // position, so the next read pairs them again. The last 3 frames stay in out unshifted and
        // are not counted.
        input_->Seek(static_cast<int32_t>(shift_->GetPosition()), FROM_BEGIN);
        read = delivered;
    }
    // A range reaching past the frame is cut: [1, 5) on 3 values changes only 1 and 2.
    const uint64_t end = std::min(endIndex_, out.GetDimension());
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        const double shift = shifts_.GetVector(i)[0];
        for (uint64_t j = beginIndex_; j < end; ++j) frame[j] = std::clamp(frame[j] + shift, lowerLimit_, upperLimit_);
    }
    return read;
}

}  // namespace nwsinger2
