#pragma once

#include <cstdint>

#include "engine/synthesizer/ILabelHolder.h"
#include "engine/synthesizer/ITimingGenerator.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

// A timing whose positions are the (phoneme, state) pairs of the label:
// position p is state p mod N of phoneme p div N, and every position lasts
// one step.
class PdfSequenceInfoGenerator : public ITimingGenerator, public ITimingInfoGetter {
public:
    PdfSequenceInfoGenerator(ILabelHolder* labelSource, uint64_t statesPerPhoneme)
        : labelSource_(labelSource), statesPerPhoneme_(statesPerPhoneme) {}

    const ILabel* GetLabel() override { return labelSource_->GetLabel(); }
    // False without states or without a label.
    bool Open() override;
    void Close() override { Reset(); }
    virtual void Reset() { positions_ = 0; }

    // Positions past the label give a record that is not timed.
    TimingInfo GetTimingInfo(uint64_t position) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

private:
    ILabelHolder* labelSource_;
    uint64_t statesPerPhoneme_;
    uint64_t positions_ = 0;
};

}  // namespace nwsinger2
