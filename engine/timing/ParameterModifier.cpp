/*
 * Reads rows through the inner node, then looks up each row's phoneme and state in the timing and
 * runs the pushed modifiers over the row in place. Every modifier sees what those before it left.
 */
#include "engine/timing/ParameterModifier.h"

#include <stdexcept>

#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/voice/IParameterVectorModifier.h"

namespace nwsinger2 {

void ParameterModifier::PUshModifier(const IParameterVectorModifier* modifier) {
    if (modifier == nullptr) throw std::invalid_argument("ParameterModifier::PUshModifier() Modifier is nullptr.");
    modifiers_.push_back(modifier);
}

uint64_t ParameterModifier::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    // Taken before the inner Read, which moves the position on: row i of out then belongs to
    // position start + i.
    const uint64_t start = inner_->GetPosition();
    const uint64_t read = inner_->Read(count, out);
    if (read == 0) return 0;
    const ILabel* label = GetLabel();
    // Thrown even when no modifier is pushed, and after the inner node has already moved past the
    // rows.
    if (label == nullptr) throw std::runtime_error("ParameterModifier::Read() Label is nullptr.");
    if (modifiers_.empty()) return read;
    for (uint64_t i = 0; i < read; ++i) {
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(start + i);
        // A row the timing does not place belongs to no state: it passes unchanged.
        if (!record.IsFilled() || record.phonemeIndex >= label->GetSize()) continue;
        const FixedLengthStringList& contexts = label->GetContexts(record.phonemeIndex);
        for (const IParameterVectorModifier* modifier : modifiers_) {
            if (!modifier->Modify(contexts, record.stateIndex, 0, out.GetVector(i)))
                throw SynthesizerException("Failed to modify parameters.");
        }
    }
    return read;
}

}  // namespace nwsinger2
