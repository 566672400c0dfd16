#include "engine/synthesizer/PdfSequenceInfoGenerator.h"

#include "engine/labels/ILabel.h"

namespace nwsinger2 {

bool PdfSequenceInfoGenerator::Open() {
    if (statesPerPhoneme_ == 0) return false;
    Reset();
    const ILabel* label = labelSource_->GetLabel();
    if (label == nullptr) return false;
    const uint64_t phonemes = label->GetSize();
    records_.resize(phonemes * statesPerPhoneme_);
    for (uint64_t phoneme = 0; phoneme < phonemes; ++phoneme) {
        for (uint64_t state = 0; state < statesPerPhoneme_; ++state) {
            TimingInfo& record = records_[phoneme * statesPerPhoneme_ + state];
            record.phonemeIndex = static_cast<uint16_t>(phoneme);
            record.stateIndex = static_cast<uint8_t>(state);
            record.frameInPhoneme = static_cast<uint32_t>(state);
            record.frameInState = 0;
            record.phonemeLength = static_cast<uint32_t>(statesPerPhoneme_);
            record.stateLength = 1;
            record.stateCount = static_cast<uint8_t>(statesPerPhoneme_);
        }
    }
    return true;
}

const ITimingInfoGetter::TimingInfo& PdfSequenceInfoGenerator::GetTimingInfo(uint64_t position) {
    static const TimingInfo kNotTimed;
    return position < records_.size() ? records_[position] : kNotTimed;
}

uint64_t PdfSequenceInfoGenerator::GetPdfDuration(uint64_t, uint64_t) {
    return 1;
}

}  // namespace nwsinger2
