/*
 * Replaces the voicing value of each frame by the outcome of a vote among its neighbours. Read
 * fetches the block and its neighbours on both sides in one read through sideBuffer_, whose centre
 * is the caller's block, then counts votes and writes the results. The input runs ahead of
 * position_ by the right-hand frames, so each Read seeks it back.
 */
#include "engine/synthesizer/VuvMedianFilter.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

VuvMedianFilter::VuvMedianFilter(IRandomAccessParameter<double>* source, uint64_t dimension, uint64_t vuvIndex)
    : SingleInputNode<double>(source), dimension_(dimension), vuvIndex_(vuvIndex), sideBuffer_(dimension) {}

void VuvMedianFilter::SetWindowSize(uint64_t size) {
    // Zero acts like a window of one; size - 1 would wrap below.
    if (size == 0) {
        leftFrames_ = 0;
        rightFrames_ = 0;
        return;
    }
    // Size 5 gives 2 left and 2 right, size 4 gives 2 left and 1 right.
    rightFrames_ = (size - 1) / 2;
    leftFrames_ = (size - 1) / 2 + (size % 2 == 0 ? 1 : 0);
}

void VuvMedianFilter::SetVuvThreshold(double threshold) {
    threshold_ = std::clamp(threshold, 0.0, 1.0);
}

bool VuvMedianFilter::Open() {
    if (!input_->Open()) return false;
    position_ = 0;
    return true;
}

void VuvMedianFilter::Close() {
    input_->Close();
    position_ = 0;
}

int64_t VuvMedianFilter::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

uint64_t VuvMedianFilter::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    if (out.GetDimension() != dimension_) {
        throw SynthesizerException("VuvMedianFilter::Read() Dimension of parameter is wrong.");
    }
    if (vuvIndex_ >= dimension_) throw SynthesizerException("VuvMedianFilter::Read() VUV weight index is wrong.");
    // Near the start fewer frames lie to the left, so the vote there uses a smaller window.
    const uint64_t left = std::min(position_, leftFrames_);
    if (input_->Seek(static_cast<int32_t>(position_ - left), FROM_BEGIN) != static_cast<int64_t>(position_ - left)) {
        throw SynthesizerException("VuvMedianFilter::Read() Failed to seek.");
    }
    sideBuffer_.SetSideSizes(left, rightFrames_);
    sideBuffer_.SetCenter(&out, count);
    const uint64_t got = input_->Read(left + count + rightFrames_, sideBuffer_);
    if (got < left) return 0;
    // Right-hand neighbours are not delivered: for 10 frames with 2 on each side 14 are requested,
    // and if 9 arrive, 7 are delivered.
    const uint64_t delivered = std::min(count, got - left);

    auto voiced = [&](uint64_t frame) { return sideBuffer_.GetVector(frame)[vuvIndex_] >= threshold_; };
    decisions_.resize(delivered);
    for (uint64_t i = left; i < left + delivered; ++i) {
        const uint64_t from = i > leftFrames_ ? i - leftFrames_ : 0;
        const uint64_t to = std::min(got, i + rightFrames_ + 1);
        uint64_t votes = 0;
        for (uint64_t w = from; w < to; ++w) votes += voiced(w) ? 1 : 0;
        const double ratio = static_cast<double>(votes) / static_cast<double>(to - from);
        // With 2 votes of 4, a voiced frame stays voiced and an unvoiced one stays unvoiced.
        decisions_[i - left] = (voiced(i) ? ratio >= 0.5 : ratio > 0.5) ? 1.0 : 0.0;
    }
    // Written only after the last vote, because later frames must count the original values of
    // earlier ones.
    for (uint64_t i = 0; i < delivered; ++i) out.GetVector(i)[vuvIndex_] = decisions_[i];
    position_ += delivered;
    return delivered;
}

}  // namespace nwsinger2
