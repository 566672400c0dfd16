#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/voice/HmmDataRange.h"
#include "engine/voice/HmmModel.h"
#include "engine/voice/HmmVoiceModifier.h"

namespace nwsinger2 {

class LabelPatternPool;

// The duration side of an HMM voice: the state-duration, pseudo-duration and
// two realignment models (each may be absent, and then stays empty) and the
// rules that modify duration and pseudo-duration PDFs.
class HmmDuration : public IStreamable {
public:
    using ModifierList = std::vector<std::unique_ptr<HmmVoiceModifier>>;

    explicit HmmDuration(LabelPatternPool& pool);
    HmmDuration(const HmmDuration&) = delete;
    HmmDuration& operator=(const HmmDuration&) = delete;

    // Each model needs both its PDF and its TREE record, one range each, or
    // neither.
    bool Load(IInputRandomAccessStream& stream, const HmmPositionMap& positions, uint32_t stateCount);
    void Clear();

    const HmmModel& GetDurationModel() const { return duration_; }
    const HmmModel& GetPseudoDurationModel() const { return pseudoDuration_; }
    const HmmModel& GetRealignmentModelC() const { return realignmentC_; }
    const HmmModel& GetRealignmentModelS() const { return realignmentS_; }
    const ModifierList& GetDurationModifiers() const { return durationModifiers_; }
    const ModifierList& GetPseudoDurationModifiers() const { return pseudoDurationModifiers_; }
    ModifierList& GetDurationModifiers() { return durationModifiers_; }
    ModifierList& GetPseudoDurationModifiers() { return pseudoDurationModifiers_; }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    LabelPatternPool& pool_;
    HmmModel duration_;
    HmmModel pseudoDuration_;
    HmmModel realignmentC_;
    HmmModel realignmentS_;
    ModifierList durationModifiers_;
    ModifierList pseudoDurationModifiers_;
};

// Reads a u32 count and that many rules; writes the same.
void ReadModifierList(IInputStream& stream, LabelPatternPool& pool, HmmDuration::ModifierList& list);
void WriteModifierList(IOutputStream& stream, const HmmDuration::ModifierList& list);

}  // namespace nwsinger2
