#include "engine/timing/TimingAligner.h"

#include <algorithm>
#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/timing/FrameCount.h"
#include "engine/timing/LabelWithModifiedTime.h"

namespace nwsinger2 {

namespace {

// An entry's times read through the label's table, from a label without
// times (none is set), or straight from the end times of a label in which
// each entry begins where the one before it ends: a long song's walk then
// makes no call per phoneme.
class TimesThroughLabel {
public:
    explicit TimesThroughLabel(const ILabelWithTime& label) : label_(label) {}
    double Begin(uint64_t i) const { return label_.GetBeginTime(i); }
    double End(uint64_t i) const { return label_.GetEndTime(i); }
    // A note starts at phoneme i (i > 0) when the label gives it a begin
    // time; a begin time of 0 counts only where the phoneme before ends there
    // too, as the consonants of a song's first note do when the note starts
    // at time 0.
    bool StartsSegment(uint64_t i) const {
        const double begin = label_.GetBeginTime(i);
        return begin > 0 || (begin == 0 && label_.GetEndTime(i - 1) == 0);
    }

private:
    const ILabelWithTime& label_;
};

struct NoTimes {
    double Begin(uint64_t) const { return AlignmentSegment::kNotComputed; }
    double End(uint64_t) const { return AlignmentSegment::kNotComputed; }
    bool StartsSegment(uint64_t) const { return false; }
};

class ChainedEndTimes {
public:
    explicit ChainedEndTimes(const std::vector<double>& endTimes) : endTimes_(endTimes.data()) {}
    double Begin(uint64_t i) const { return i == 0 ? 0.0 : endTimes_[i - 1]; }
    double End(uint64_t i) const { return endTimes_[i]; }
    // The begin time is the end time before, so the rule comes down to that
    // time not being below 0.
    bool StartsSegment(uint64_t i) const { return endTimes_[i - 1] >= 0.0; }

private:
    const double* endTimes_;
};

template <typename Times>
void BuildSegments(const Times& times, uint64_t size, std::vector<AlignmentSegment>& segments) {
    // Sized once: a long song's segments would otherwise leave up to half
    // their space unused.
    uint64_t segmentCount = size == 0 ? 0 : 1;
    for (uint64_t i = 1; i < size; ++i) segmentCount += times.StartsSegment(i) ? 1 : 0;
    std::vector<AlignmentSegment>().swap(segments);
    segments.reserve(segmentCount);
    for (uint64_t i = 0; i < size; ++i) {
        const double begin = times.Begin(i);
        const double end = times.End(i);
        if (i == 0 || times.StartsSegment(i)) {
            if (!segments.empty()) segments.back().endPhoneme = i;
            AlignmentSegment segment;
            segment.firstPhoneme = i;
            segment.beginTime = begin;
            segments.push_back(segment);
        }
        if (i + 1 == size || end > 0) {
            segments.back().endPhoneme = i + 1;
            segments.back().endTime = end;
        }
    }
}

// A difference that is not a number leaves 0 rather than a NaN onset.
double MovedOnset(double time, double difference) {
    return std::max(0.0, time + difference);
}

uint64_t ToEndFrame(double time) {
    if (!(time >= 0.0)) return ITimingDecider::kNotDecided;
    return TruncateToFrameCount(time + 0.5);
}

}  // namespace

TimingAligner::TimingAligner(ILabelHolder* labelHolder, uint64_t statesPerPhoneme, uint64_t minimumFramesPerPhoneme,
                             IRandomAccessParameter<double>* realignmentSource)
    : labelHolder_(labelHolder),
      statesPerPhoneme_(statesPerPhoneme),
      minimumFramesPerPhoneme_(minimumFramesPerPhoneme),
      realignmentSource_(realignmentSource) {}

bool TimingAligner::SetMaxDurationRate(double rate) {
    if (!(rate >= 0.0)) return false;
    maxDurationRate_ = rate;
    return true;
}

bool TimingAligner::Open() {
    ReleaseCache();
    segments_.clear();
    if (realignmentSource_ != nullptr && !realignmentSource_->Open()) return false;
    const ILabel* label = GetLabel();
    if (label == nullptr) return false;
    const uint64_t size = label->GetSize();
    segmentsLabelSize_ = size;
    if (const auto* chained = dynamic_cast<const LabelWithModifiedTime*>(label)) {
        BuildSegments(ChainedEndTimes(chained->GetEndTimes()), size, segments_);
    } else if (const auto* timed = dynamic_cast<const ILabelWithTime*>(label)) {
        BuildSegments(TimesThroughLabel(*timed), size, segments_);
    } else {
        BuildSegments(NoTimes(), size, segments_);
    }
    return true;
}

void TimingAligner::Close() {
    ReleaseCache();
    segments_.clear();
    if (realignmentSource_ != nullptr) realignmentSource_->Close();
}

void TimingAligner::KeepDifferencesUntilTold() {
    keptUntilTold_ = true;
}

void TimingAligner::ForgetDifferences() {
    differences_.clear();
    differencesRead_ = false;
}

// Rows already waiting to be read stay so: what is kept is what no change
// since the read has touched.
void TimingAligner::SourceRowsChanged(uint64_t before, uint64_t from) {
    const uint64_t size = differences_.size();
    const uint64_t keptFrom = std::min(std::max(before, from), size);
    if (size == 0 || (before == 0 && keptFrom == size)) {
        ForgetDifferences();
        return;
    }
    if (differencesRead_) {
        unreadFrom_ = std::min(before, size);
        unreadTo_ = keptFrom;
    } else {
        unreadFrom_ = std::min(unreadFrom_, before);
        unreadTo_ = std::max(unreadTo_, keptFrom);
    }
    differencesRead_ = false;
}

void TimingAligner::ReleaseCache() {
    // A read that failed is tried again after any release.
    if (!keptUntilTold_ || differences_.empty()) ForgetDifferences();
    realignedSegments_ = 0;
}

// One read of the source's rows in song order costs far less than a seek
// and a read per note, and gives the same rows.
bool TimingAligner::ReadDifferences() {
    differencesRead_ = true;
    // Moved out while reading, so that a read that throws leaves each
    // difference to be read on its own.
    std::vector<double> differences;
    differences.swap(differences_);
    const ILabel* label = GetLabel();
    const uint64_t size = label != nullptr ? label->GetSize() : 0;
    uint64_t from = 0;
    uint64_t to = size;
    // Rows kept at the end stand where they stood only in a label of the
    // same size.
    const uint64_t keptSize = differences.size();
    if (keptSize > 0 && (unreadTo_ == keptSize || keptSize == size)) {
        from = std::min(unreadFrom_, size);
        to = unreadTo_ < keptSize ? unreadTo_ : size;
    }
    if (size == 0 || size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        realignmentSource_->Seek(static_cast<int32_t>(from), FROM_BEGIN) != static_cast<int64_t>(from))
        return false;
    const uint64_t count = to - from;
    rows_.resize(count * 2);
    VectorParameterWrapper<double> block(rows_.data(), 2);
    if (count > 0 && realignmentSource_->Read(count, block) != count) return false;
    differences.resize(size);
    for (uint64_t i = 0; i < count; ++i) differences[from + i] = rows_[i * 2];
    differences_.swap(differences);
    return true;
}

double TimingAligner::ApplyDifference(uint64_t phoneme, double time) {
    if (!differencesRead_) ReadDifferences();
    if (phoneme < differences_.size()) return MovedOnset(time, differences_[phoneme]);
    if (phoneme > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        realignmentSource_->Seek(static_cast<int32_t>(phoneme), FROM_BEGIN) != static_cast<int64_t>(phoneme)) {
        throw SynthesizerException("TimingAligner::ApplyDifference() Failed to seek realignment model parameters.");
    }
    double row[2] = {0.0, 0.0};
    VectorParameterWrapper<double> block(row, 2);
    if (realignmentSource_->Read(1, block) != 1) {
        throw SynthesizerException("TimingAligner::Read() Failed to read realignment model parameters.");
    }
    return MovedOnset(time, row[0]);
}

inline double TimingAligner::BoundaryAfter(uint64_t k) {
    const AlignmentSegment& segment = segments_[k];
    const AlignmentSegment& next = segments_[k + 1];
    // A note at time 0 leaves the phonemes before it no room to move into:
    // it starts on its beat, and the timing decider fits them in with
    // skipped states.
    if (realignmentSource_ == nullptr || next.beginTime == 0) return next.beginTime;
    const double moved = differencesRead_ && next.firstPhoneme < differences_.size()
                             ? MovedOnset(next.beginTime, differences_[next.firstPhoneme])
                             : ApplyDifference(next.firstPhoneme, next.beginTime);
    const double begin = segment.realignedBegin;
    const double shortest =
        static_cast<double>(segment.endPhoneme - segment.firstPhoneme) * static_cast<double>(minimumFramesPerPhoneme_);
    if (begin >= 0 && begin + shortest > moved) return begin + shortest;
    if (maxDurationRate_ > 0) {
        const double longest = std::max(maxDurationRate_ * (segment.endTime - segment.beginTime), shortest);
        return moved - begin > longest ? begin + longest : moved;
    }
    return moved;
}

// Segments are realigned in song order, each from the end of the one before.
inline void TimingAligner::RealignSegment(uint64_t k) {
    AlignmentSegment& segment = segments_[k];
    segment.realignedBegin = k == 0 ? segment.beginTime : segments_[k - 1].realignedEnd;
    if (k + 1 == segments_.size()) {
        double end = segment.endTime;
        if (k > 0 && segment.realignedBegin >= 0) {
            const double shortest =
                segment.realignedBegin + static_cast<double>(segment.endPhoneme - segment.firstPhoneme) *
                                             static_cast<double>(minimumFramesPerPhoneme_);
            end = std::max(end, shortest);
        }
        segment.realignedEnd = end;
    } else {
        segment.realignedEnd = BoundaryAfter(k);
    }
    realignedSegments_ = k + 1;
}

bool TimingAligner::DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) {
    endFrames.assign(count, kNotDecided);
    // Every change of the label changes the source's rows too; a label of
    // another size that came untold gets its differences read again.
    if (keptUntilTold_ && differencesRead_ && !differences_.empty() && differences_.size() != segmentsLabelSize_)
        ForgetDifferences();
    const uint64_t n = statesPerPhoneme_;
    if (n == 0) return false;
    const uint64_t end = first + count;
    for (uint64_t k = realignedSegments_; k < segments_.size() && end >= segments_[k].firstPhoneme * n; ++k)
        RealignSegment(k);
    for (const AlignmentSegment& segment : segments_) {
        const uint64_t lastState = segment.endPhoneme * n - 1;
        if (lastState < first) continue;
        if (lastState >= end) break;
        endFrames[lastState - first] = ToEndFrame(segment.realignedEnd);
    }
    return true;
}

}  // namespace nwsinger2
