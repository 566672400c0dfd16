#include "engine/timing/TimingCoreFinder.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/GeneratedParameters.h"

namespace nwsinger2 {

const ILabel* TimingCoreFinder::GetLabel() {
    if (modifiedLabel_ == nullptr) throw SynthesizerException("TimingCoreFinder::GetLabel() Label is not set.");
    return modifiedLabel_.get();
}

void TimingCoreFinder::KeepScoresOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
    if (kept_.told) {
        kept_.toldAgain = true;
        return;
    }
    kept_ = Kept{changedFrom, sameAtEnd, oldSize, true, false};
}

bool TimingCoreFinder::ReadScores(uint64_t size) {
    const Kept kept = kept_;
    kept_ = Kept{};
    uint64_t from = 0;
    uint64_t to = size;
    scores_.assign(size, 0.0);
    if (kept.told && !kept.toldAgain && kept.oldSize == lastScores_.size()) {
        from = std::min({kept.changedFrom, size, kept.oldSize});
        const uint64_t atEnd = std::min({kept.sameAtEnd, size - from, kept.oldSize - from});
        to = size - atEnd;
        std::copy(lastScores_.begin(), lastScores_.begin() + static_cast<std::ptrdiff_t>(from), scores_.begin());
        std::copy(lastScores_.end() - static_cast<std::ptrdiff_t>(atEnd), lastScores_.end(),
                  scores_.begin() + static_cast<std::ptrdiff_t>(to));
    }
    if (from == to) return true;
    if (from > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    if (from > 0 && scoreSource_->Seek(static_cast<int32_t>(from), FROM_BEGIN) != static_cast<int64_t>(from))
        return false;
    GeneratedParameters<double> read(to - from, 2);
    if (scoreSource_->Read(to - from, read) < to - from) return false;
    for (uint64_t i = from; i < to; ++i) scores_[i] = read.GetVector(i - from)[0];
    return true;
}

bool TimingCoreFinder::Open() {
    modifiedLabel_.reset();
    // Opened again without a close between: what was open is the label before.
    if (opened_) lastScores_.swap(scores_);
    opened_ = false;
    scores_.clear();
    if (!scoreSource_->Open()) {
        kept_ = Kept{};
        lastScores_.clear();
        return false;
    }
    const ILabel* label = scoreSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("TimingCoreFinder::Open() Label is nullptr.");
    auto modified = std::make_unique<LabelWithModifiedTime>(*label);
    const uint64_t size = label->GetSize();
    if (size == 0) {
        kept_ = Kept{};
        modifiedLabel_ = std::move(modified);
        opened_ = true;
        return true;
    }
    // A failed open leaves nothing to take from: the label told of next is
    // compared with one whose scores were never read.
    if (!ReadScores(size)) {
        scores_.clear();
        lastScores_.clear();
        return false;
    }

    const auto* timed = dynamic_cast<const ILabelWithTime*>(label);
    // A phoneme that starts a note resets the search to just above every
    // real score, so that the note's own first phoneme is its core unless a
    // later one scores higher.
    double best = std::numeric_limits<double>::lowest();
    uint64_t core = 0;
    double onset = 0.0;
    for (uint64_t i = 0; i < size; ++i) {
        const double score = scores_[i];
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
    opened_ = true;
    return true;
}

void TimingCoreFinder::Close() {
    scoreSource_->Close();
    modifiedLabel_.reset();
    if (opened_) lastScores_.swap(scores_);
    opened_ = false;
    scores_.clear();
}

}  // namespace nwsinger2
