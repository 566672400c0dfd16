/*
 * Parses, stores and applies one rule that changes a range of a duration vector. Parse splits the
 * text into four fields and fills rule_, whose indices are shifted to the block the rule names;
 * Modify then looks up a value for the contexts and applies it. The patterns live in the shared
 * pool, which must outlive the modifier.
 */
#include "engine/voice/DnnDurationModifier.h"

#include "engine/core/StreamInterfaces.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/VariableLengthStringList.h"

namespace nwsinger2 {

namespace {

constexpr const char* kRuleFormat = "[*][*][*]:*";
constexpr uint64_t kRuleFields = 4;

}  // namespace

DnnDurationModifier::DnnDurationModifier(LabelPatternPool& pool) : pool_(pool) {}

bool DnnDurationModifier::ParseRange(const std::string& text, uint64_t blockLength, uint32_t& first, uint32_t& last) {
    return ModifierRule::ParseRange(text, blockLength, first, last);
}

bool DnnDurationModifier::Parse(const std::string& text, uint64_t meanOffset, uint64_t varianceOffset) {
    rule_.Reset();
    static const LabelAnalyzer analyzer(kRuleFormat);
    VariableLengthStringList fields;
    if (!analyzer.Analyze(text, fields) || fields.GetSize() != kRuleFields) return false;
    // The means end where the variances begin, so offsets 0 and 5 give blocks of 5. Offsets the
    // wrong way round give 0 instead of wrapping.
    const uint64_t blockLength = varianceOffset >= meanOffset ? varianceOffset - meanOffset : 0;
    if (!ParseRange(fields.Get(0), blockLength, rule_.first, rule_.last)) return false;
    const std::string& target = fields.Get(1);
    if (target == "MEAN" && !rule_.ShiftRange(meanOffset)) return false;
    if (target == "VARIANCE" && !rule_.ShiftRange(varianceOffset)) return false;
    rule_.operation = ModifierRule::ParseOperation(fields.Get(2));
    return rule_.ParsePairs(fields.Get(3), pool_);
}

bool DnnDurationModifier::FitsVector(uint64_t size) const {
    // A range with first above last is empty and fits any vector. The last index is inclusive: 4
    // needs a size of at least 5.
    return rule_.first > rule_.last || rule_.last < size;
}

bool DnnDurationModifier::Modify(const FixedLengthStringList& contexts, uint64_t, uint64_t, double* values) const {
    double value = 0.0;
    // Without a matching pattern the values stay as they are, and the call still succeeds.
    if (rule_.FindValue(pool_, contexts, value)) rule_.Apply(value, values);
    return true;
}

IInputStream& DnnDurationModifier::FromStream(IInputStream& stream) {
    rule_.Reset();
    try {
        rule_.ReadPairs(stream, pool_);
        // The order must mirror ToStream: pairs, first, last, operation.
        stream >> rule_.first >> rule_.last;
        rule_.ReadOperation(stream);
    } catch (...) {
        // A stream that fails half way must not leave a rule made of old and new parts.
        rule_.Reset();
        throw;
    }
    return stream;
}

IOutputStream& DnnDurationModifier::ToStream(IOutputStream& stream) {
    rule_.WritePairs(stream);
    stream << rule_.first << rule_.last << static_cast<uint8_t>(rule_.operation);
    return stream;
}

}  // namespace nwsinger2
