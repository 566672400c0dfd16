#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStreamable.h"
#include "engine/voice/IParameterVectorModifier.h"
#include "engine/voice/ModifierRule.h"

namespace nwsinger2 {

class LabelPatternPool;

// A rule of an HMM voice that changes PDF values before parameters are made:
// for the chosen states and sub-indices of a label that matches one of its
// patterns, add to, multiply or cap a range of means or variances.
class HmmVoiceModifier : public IParameterVectorModifier, public IStreamable {
public:
    explicit HmmVoiceModifier(LabelPatternPool& pool);

    // "[STATES][SUBINDEX][DIMENSIONS][MEAN|VARIANCE][ADD|MULTIPLY|CEIL]:pattern,value,..."
    // for a target of vectorSize means (and as many variances). States are
    // numbered from 2 in the text and from 0 in the rule.
    bool Load(const std::string& text, uint64_t vectorSize);
    void Clear();

    // Whether every index the rule changes lies below size.
    bool FitsVector(uint64_t size) const;

    bool Modify(const FixedLengthStringList& contexts, uint64_t stateIndex, uint64_t subIndex,
                double* values) const override;

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    uint32_t GetStateFirst() const { return stateFirst_; }
    uint32_t GetStateLast() const { return stateLast_; }
    uint32_t GetSubIndexFirst() const { return subIndexFirst_; }
    uint32_t GetSubIndexLast() const { return subIndexLast_; }
    const ModifierRule& GetRule() const { return rule_; }

private:
    LabelPatternPool& pool_;
    uint32_t stateFirst_ = 0;
    uint32_t stateLast_ = 0;
    uint32_t subIndexFirst_ = 0;
    uint32_t subIndexLast_ = 0;
    // The pairs, the dimension range and the operation.
    ModifierRule rule_;
};

}  // namespace nwsinger2
