/*
 * Turns a read in frames into one read of state vectors and copies each vector to the frames of
 * its state. Read walks the timing to count the vectors, seeks the input to the first, fetches
 * them into block_ and spreads them. position_ counts frames while the input is positioned in
 * vectors; PdfIndex converts from the first to the second.
 */
#include "engine/synthesizer/PdfParameterAligner.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"

namespace nwsinger2 {

bool PdfParameterAligner::Open() {
    position_ = 0;
    block_ = GeneratedParameters<double>();
    return input_->Open();
}

void PdfParameterAligner::Close() {
    input_->Close();
    position_ = 0;
    block_ = GeneratedParameters<double>();
}

int64_t PdfParameterAligner::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    input_->Seek(static_cast<int32_t>(PdfIndex(timing_->GetTimingInfo(position_))), FROM_BEGIN);
    return static_cast<int64_t>(position_);
}

uint64_t PdfParameterAligner::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t dimension = out.GetDimension();
    const uint64_t p = position_;
    const ITimingInfoGetter::TimingInfo first = timing_->GetTimingInfo(p);
    if (!first.IsFilled()) return 0;

    // How many state vectors the frames [p, r) need.
    uint64_t r = p;
    // Starts at or below zero because the first phoneme is added whole, although its states before
    // first.stateIndex are not needed.
    int64_t vectors = -static_cast<int64_t>(first.stateIndex);
    while (r < p + count) {
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(r);
        if (!record.IsFilled()) break;
        vectors += record.stateCount;
        r += record.phonemeLength - record.frameInPhoneme;
    }
    if (r == p) return 0;
    if (p + count < r) {
        const uint64_t end = p + count;
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(end);
        // Takes off the last phoneme's states beyond the end. With 5 states per phoneme, a read
        // from state 2 that ends inside state 1 of the next phoneme counts -2 + 5 + 5 + (1 + 1 -
        // 5) = 5; ending exactly where state 1 begins, it counts 4.
        vectors += (record.frameInState != 0 ? 1 : 0) + record.stateIndex - record.stateCount;
        r = end;
    }
    if (vectors <= 0) return 0;

    block_.GetMatrix().Resize(static_cast<uint64_t>(vectors), dimension);
    const uint64_t firstPdf = PdfIndex(first);
    input_->Seek(static_cast<int32_t>(firstPdf), FROM_BEGIN);
    const uint64_t got = input_->Read(static_cast<uint64_t>(vectors), block_);

    uint64_t i = 0;
    for (; p + i < r; ++i) {
        const uint64_t row = PdfIndex(timing_->GetTimingInfo(p + i)) - firstPdf;
        // A short input ends the read at the first frame whose vector is absent, and position_
        // moves by the delivered frames alone.
        if (row >= got) break;
        std::copy(block_.GetVector(row), block_.GetVector(row) + dimension, out.GetVector(i));
    }
    position_ += i;
    return i;
}

}  // namespace nwsinger2
