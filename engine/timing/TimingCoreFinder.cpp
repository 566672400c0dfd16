#include "engine/timing/TimingCoreFinder.h"

#include <algorithm>
#include <limits>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/GeneratedParameters.h"

namespace nwsinger2 {

const ILabel* TimingCoreFinder::GetLabel() {
    if (modifiedLabel_ == nullptr) throw SynthesizerException("TimingCoreFinder::GetLabel() Label is not set.");
    return modifiedLabel_.get();
}

bool TimingCoreFinder::Open() {
    modifiedLabel_.reset();
    if (!scoreSource_->Open()) return false;
    const ILabel* label = scoreSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("TimingCoreFinder::Open() Label is nullptr.");
    auto modified = std::make_unique<LabelWithModifiedTime>(*label);
    const uint64_t size = label->GetSize();
    if (size == 0) {
        modifiedLabel_ = std::move(modified);
        return true;
    }
    GeneratedParameters<double> scores(size, 2);
    if (scoreSource_->Read(size, scores) < size) return false;

    const auto* timed = dynamic_cast<const ILabelWithTime*>(label);
    // A phoneme that starts a note resets the search to just above every
    // real score, so that the note's own first phoneme is its core unless a
    // later one scores higher.
    double best = std::numeric_limits<double>::lowest();
    uint64_t core = 0;
    double onset = 0.0;
    for (uint64_t i = 0; i < size; ++i) {
        const double score = scores.GetVector(i)[0];
        if (timed != nullptr && timed->GetBeginTime(i) > 0) {
            best = -std::numeric_limits<double>::min();
            core = i;
        }
        if (score > best) {
            core = i;
            best = score;
        }
        const bool closesNote = i + 1 == size || (timed != nullptr && timed->GetEndTime(i) > 0);
        if (closesNote) {
            if (core > 0) modified->SetEndTime(core - 1, onset);
            onset = timed != nullptr ? timed->GetEndTime(i) : LabelWithModifiedTime::kNotSet;
        }
    }
    modified->SetEndTime(size - 1, onset);
    modifiedLabel_ = std::move(modified);
    return true;
}

void TimingCoreFinder::Close() {
    scoreSource_->Close();
    modifiedLabel_.reset();
}

}  // namespace nwsinger2
