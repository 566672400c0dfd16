#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStreamable.h"
#include "engine/voice/IParameterVectorModifier.h"
#include "engine/voice/ModifierRule.h"

namespace nwsinger2 {

class LabelPatternPool;

// One correction of the durations a DNN duration model predicts: for the
// phonemes whose label matches a pattern, add to, multiply or cap a range of
// the duration vector (the means, then the variances).
class DnnDurationModifier : public IParameterVectorModifier, public IStreamReadable, public IStreamWritable {
public:
    explicit DnnDurationModifier(LabelPatternPool& pool);

    // One rule "[range][MEAN|VARIANCE][ADD|MULTIPLY|CEIL]:pattern,value,...".
    bool Parse(const std::string& text, uint64_t meanOffset, uint64_t varianceOffset);
    static bool ParseRange(const std::string& text, uint64_t blockLength, uint32_t& first, uint32_t& last);

    // Whether every index the rule changes lies below size.
    bool FitsVector(uint64_t size) const;

    bool Modify(const FixedLengthStringList& contexts, uint64_t stateIndex, uint64_t subIndex,
                double* values) const override;

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    const ModifierRule& GetRule() const { return rule_; }

private:
    LabelPatternPool& pool_;
    ModifierRule rule_;
};

}  // namespace nwsinger2
