#include "engine/analysis/AnalysedScoreSlot.h"

#include <utility>

#include "engine/analysis/SingerAnalyzedScore.h"

namespace nwsinger2 {

AnalysedScoreSlot::AnalysedScoreSlot() = default;

AnalysedScoreSlot::~AnalysedScoreSlot() = default;

// A score put aside is freed outside the lock: freeing a long song takes a while.
void AnalysedScoreSlot::Keep(std::unique_ptr<SingerAnalyzedScore> score) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        std::swap(score_, score);
    }
}

std::unique_ptr<SingerAnalyzedScore> AnalysedScoreSlot::Take() {
    const std::lock_guard<std::mutex> held(lock_);
    return std::move(score_);
}

size_t AnalysedScoreSlot::GetArenaBytes() const {
    const std::lock_guard<std::mutex> held(lock_);
    return score_ != nullptr ? score_->GetStructuredScore().GetArenaBytes() : 0;
}

void AnalysedScoreSlot::Forget() {
    std::unique_ptr<SingerAnalyzedScore> gone = Take();
}

}  // namespace nwsinger2
