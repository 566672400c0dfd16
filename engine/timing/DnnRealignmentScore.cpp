/*
 * Turns label patterns into a two-column score that a realignment step can read like any other
 * parameter stream. SetCorePatterns compiles the patterns into a pool and keeps their ids; Read
 * then walks on from the shared position, takes the phoneme index from each timing record and
 * tests that phoneme's contexts against the ids.
 */
#include "engine/timing/DnnRealignmentScore.h"

#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"

namespace nwsinger2 {

bool DnnRealignmentScore::SetCorePatterns(const std::vector<std::string>& patterns) {
    position_ = 0;
    patternIds_.clear();
    pool_.Clear();
    for (const std::string& pattern : patterns) {
        uint32_t id = LabelPatternPool::kRejected;
        try {
            id = pool_.AddPattern(pattern);
        } catch (const std::runtime_error&) {  // a context value longer than a label can hold
        }
        // All or nothing: one rejected pattern also drops those added before it, so the ids and
        // the pool stay in step.
        if (id == LabelPatternPool::kRejected) {
            patternIds_.clear();
            pool_.Clear();
            return false;
        }
        patternIds_.push_back(id);
    }
    return true;
}

const ILabel* DnnRealignmentScore::GetLabel() {
    const ILabel* label = labelSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("DnnRealignmentScore::GetLabel() Label is nullptr.");
    return label;
}

int64_t DnnRealignmentScore::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

uint64_t DnnRealignmentScore::Read(uint64_t count, IParameters<double>& out) {
    const ILabel* label = GetLabel();
    if (out.GetDimension() != 2)
        throw SynthesizerException("DnnRealignmentScore::Read() Dimension of parameter is wrong.");
    const uint64_t start = position_;
    for (uint64_t i = 0; i < count; ++i) {
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(position_);
        // A short count is how the end shows: reading stops at the first unfilled record or one
        // past the label.
        if (!record.IsFilled() || record.phonemeIndex >= label->GetSize()) break;
        const FixedLengthStringList& contexts = label->GetContexts(record.phonemeIndex);
        bool core = false;
        for (uint32_t id : patternIds_) {
            if (pool_.GetPattern(id).Match(contexts)) {
                core = true;
                break;
            }
        }
        // Rows count from where this call began: starting at 5, position 7 fills row 2.
        double* row = out.GetVector(position_ - start);
        row[0] = core ? 1.0 : 0.0;
        row[1] = 0.0;
        ++position_;
    }
    return position_ - start;
}

}  // namespace nwsinger2
