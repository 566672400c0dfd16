/*
 * Parses, stores and applies a rule that changes PDF values for labels matching a pattern. The
 * text is split into six fields, which become inclusive state and sub-index ranges here and the
 * value range, operation and pattern pairs in the rule member. Modify tests the two ranges before
 * it looks for a pattern. It is given no size for its values, so whoever loads a rule must make
 * sure, with FitsVector, that they reach far enough.
 */
#include "engine/voice/HmmVoiceModifier.h"

#include "engine/core/StreamInterfaces.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/VariableLengthStringList.h"

namespace nwsinger2 {

namespace {

constexpr const char* kRuleFormat = "[*][*][*][*][*]:*";
constexpr uint64_t kRuleFields = 6;
// An open range of states or sub-indices reaches every one there is.
constexpr uint64_t kEveryIndex = uint64_t{1} << 32;
constexpr uint32_t kFirstEmittingState = 2;

uint32_t ToStateIndex(uint32_t stateNumber) {
    // State 2 becomes index 0 and state 6 index 4; a 0 is kept, as subtracting from it would wrap.
    return stateNumber == 0 ? 0 : stateNumber - kFirstEmittingState;
}

}  // namespace

HmmVoiceModifier::HmmVoiceModifier(LabelPatternPool& pool) : pool_(pool) {}

void HmmVoiceModifier::Clear() {
    stateFirst_ = stateLast_ = 0;
    subIndexFirst_ = subIndexLast_ = 0;
    rule_.Reset();
}

bool HmmVoiceModifier::Load(const std::string& text, uint64_t vectorSize) {
    Clear();
    // Built on the first call and shared by later ones, as the format is the same for each rule.
    static const LabelAnalyzer analyzer(kRuleFormat);
    VariableLengthStringList fields;
    if (!analyzer.Analyze(text, fields) || fields.GetSize() != kRuleFields) return false;
    if (!ModifierRule::ParseRange(fields.Get(0), kEveryIndex, stateFirst_, stateLast_)) return false;
    stateFirst_ = ToStateIndex(stateFirst_);
    stateLast_ = ToStateIndex(stateLast_);
    if (!ModifierRule::ParseRange(fields.Get(1), kEveryIndex, subIndexFirst_, subIndexLast_)) return false;
    if (!ModifierRule::ParseRange(fields.Get(2), vectorSize, rule_.first, rule_.last)) return false;
    // A fourth field other than VARIANCE leaves the range where it was parsed, on the means.
    if (fields.Get(3) == "VARIANCE" && !rule_.ShiftRange(vectorSize)) return false;
    rule_.operation = ModifierRule::ParseOperation(fields.Get(4));
    return rule_.ParsePairs(fields.Get(5), pool_);
}

bool HmmVoiceModifier::FitsVector(uint64_t size) const {
    // A range whose first index lies above its last holds no index, so it fits a vector of any
    // size.
    return rule_.first > rule_.last || rule_.last < size;
}

bool HmmVoiceModifier::Modify(const FixedLengthStringList& contexts, uint64_t stateIndex, uint64_t subIndex,
                              double* values) const {
    if (stateIndex < stateFirst_ || stateIndex > stateLast_) return true;
    if (subIndex < subIndexFirst_ || subIndex > subIndexLast_) return true;
    double value = 0.0;
    if (rule_.FindValue(pool_, contexts, value)) rule_.Apply(value, values);
    return true;
}

IInputStream& HmmVoiceModifier::FromStream(IInputStream& stream) {
    Clear();
    try {
        rule_.ReadPairs(stream, pool_);
        stream >> stateFirst_ >> stateLast_ >> subIndexFirst_ >> subIndexLast_ >> rule_.first >> rule_.last;
        rule_.ReadOperation(stream);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& HmmVoiceModifier::ToStream(IOutputStream& stream) {
    rule_.WritePairs(stream);
    stream << stateFirst_ << stateLast_ << subIndexFirst_ << subIndexLast_ << rule_.first << rule_.last
           << static_cast<uint8_t>(rule_.operation);
    return stream;
}

}  // namespace nwsinger2
