#include "engine/timing/TimingCoreFinder.h"

#include <algorithm>
#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/GeneratedParameters.h"

namespace nwsinger2 {

namespace {

// The times of a label without any: no entry starts or ends a note.
struct Untimed {
    double GetBeginTime(uint64_t) const { return 0.0; }
    double GetEndTime(uint64_t) const { return LabelWithModifiedTime::kNotSet; }
};

// Label: an analysed label, the interface, or Untimed. A phoneme that starts
// a note resets the search to just above every real score, so that the
// note's own first phoneme is its core unless a later one scores higher.
// Each end time is unset as the walk reaches it; the one before a core lies
// behind the walk by the time its note closes and sets it.
template <typename Label>
void FindCores(const Label& timed, const double* scores, uint64_t size, double* ends) {
    const uint64_t last = size - 1;
    double best = std::numeric_limits<double>::lowest();
    uint64_t core = 0;
    double onset = 0.0;
    for (uint64_t i = 0; i < size; ++i) {
        ends[i] = LabelWithModifiedTime::kNotSet;
        if (timed.GetBeginTime(i) > 0) {
            best = -std::numeric_limits<double>::min();
            core = i;
        }
        const double score = scores[i];
        if (score > best) {
            core = i;
            best = score;
        }
        const double end = timed.GetEndTime(i);
        if (end > 0 || i == last) {
            if (core > 0) ends[core - 1] = onset;
            onset = end;
        }
    }
    ends[last] = onset;
}

}  // namespace

const ILabel* TimingCoreFinder::GetLabel() {
    if (modifiedLabel_ == nullptr) throw SynthesizerException("TimingCoreFinder::GetLabel() Label is not set.");
    return modifiedLabel_.get();
}

void TimingCoreFinder::KeepScoresOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
    kept_.Tell(changedFrom, sameAtEnd, oldSize);
}

bool TimingCoreFinder::ReadScores(uint64_t size) {
    const KeptEntryRange::Span span = kept_.TakeInto(lastScores_, lastScores_.size(), size, 1, 0.0, scores_);
    if (span.from == span.to) return true;
    if (span.from > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    if (span.from > 0 &&
        scoreSource_->Seek(static_cast<int32_t>(span.from), FROM_BEGIN) != static_cast<int64_t>(span.from))
        return false;
    const uint64_t count = span.to - span.from;
    GeneratedParameters<double> read(count, 2);
    if (scoreSource_->Read(count, read) < count) return false;
    for (uint64_t i = 0; i < count; ++i) scores_[span.from + i] = read.GetVector(i)[0];
    return true;
}

void TimingCoreFinder::DropModifiedLabel() {
    if (modifiedLabel_ == nullptr) return;
    spareEndTimes_ = modifiedLabel_->TakeEndTimes();
    modifiedLabel_.reset();
}

bool TimingCoreFinder::Open() {
    DropModifiedLabel();
    // Opened again without a close between: what was open is the label before.
    if (opened_) lastScores_.swap(scores_);
    opened_ = false;
    scores_.clear();
    if (!scoreSource_->Open()) {
        kept_.Forget();
        lastScores_.clear();
        return false;
    }
    const ILabel* label = scoreSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException("TimingCoreFinder::Open() Label is nullptr.");
    const uint64_t size = label->GetSize();
    if (size == 0) {
        kept_.Forget();
        modifiedLabel_ = std::make_unique<LabelWithModifiedTime>(*label);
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

    std::vector<double> ends = std::move(spareEndTimes_);
    ends.resize(size);
    // An analysed label, the engine's own, is read without calls through a table.
    if (const auto* analysed = dynamic_cast<const AnalyzedLabel*>(label)) {
        FindCores(*analysed, scores_.data(), size, ends.data());
    } else if (const auto* timed = dynamic_cast<const ILabelWithTime*>(label)) {
        FindCores(*timed, scores_.data(), size, ends.data());
    } else {
        FindCores(Untimed(), scores_.data(), size, ends.data());
    }
    modifiedLabel_ = std::make_unique<LabelWithModifiedTime>(*label, std::move(ends));
    opened_ = true;
    return true;
}

void TimingCoreFinder::Close() {
    scoreSource_->Close();
    DropModifiedLabel();
    if (opened_) lastScores_.swap(scores_);
    opened_ = false;
    scores_.clear();
}

}  // namespace nwsinger2
