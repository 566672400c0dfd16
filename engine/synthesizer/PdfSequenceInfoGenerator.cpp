/*
 * Open takes the number of positions from the label's size, and GetTimingInfo then splits a
 * position by division, so a label that changes size is noticed at the next Open.
 */
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"

#include "engine/labels/ILabel.h"

namespace nwsinger2 {

bool PdfSequenceInfoGenerator::Open() {
    if (statesPerPhoneme_ == 0) return false;
    Reset();
    const ILabel* label = labelSource_->GetLabel();
    if (label == nullptr) return false;
    positions_ = label->GetSize() * statesPerPhoneme_;
    return true;
}

ITimingInfoGetter::TimingInfo PdfSequenceInfoGenerator::GetTimingInfo(uint64_t position) {
    TimingInfo record;
    // Also keeps the divisions below from running with zero states, as Open refuses those and
    // positions_ stays 0.
    if (position >= positions_) return record;
    record.phonemeIndex = static_cast<uint16_t>(position / statesPerPhoneme_);
    record.stateIndex = static_cast<uint8_t>(position % statesPerPhoneme_);
    // With 5 states, position 7 is phoneme 1, state 2; as a state lasts one step, it is also step
    // 2 of the phoneme.
    record.frameInPhoneme = static_cast<uint32_t>(position % statesPerPhoneme_);
    record.frameInState = 0;
    record.phonemeLength = static_cast<uint32_t>(statesPerPhoneme_);
    record.stateLength = 1;
    record.stateCount = static_cast<uint8_t>(statesPerPhoneme_);
    return record;
}

uint64_t PdfSequenceInfoGenerator::GetPdfDuration(uint64_t, uint64_t) {
    return 1;
}

}  // namespace nwsinger2
