#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

// The phonemes from one note start (a phoneme with a begin time) to the next.
struct AlignmentSegment {
    static constexpr double kNotComputed = -1.0;

    uint64_t firstPhoneme = 0;
    uint64_t endPhoneme = 0;  // exclusive
    double beginTime = kNotComputed;
    double endTime = kNotComputed;
    double realignedBegin = kNotComputed;
    double realignedEnd = kNotComputed;
};

// Decides where each note's segment begins: at the note's onset, moved by
// the realignment source's difference for its first phoneme when there is
// one, but never so early that the segment before it has less than the
// minimum frames per phoneme, nor (with a maximum duration rate r) so late
// that the segment before it grows beyond r times its length in the label.
// The boundary is the end frame of the last state before it.
class TimingAligner : public ITimingDecider, public IParameterCacheReleaser {
public:
    // Nothing is owned; the realignment source may be null. Its rows (one per
    // phoneme) hold the difference in frames first, then one more value.
    TimingAligner(ILabelHolder* labelHolder, uint64_t statesPerPhoneme, uint64_t minimumFramesPerPhoneme,
                  IRandomAccessParameter<double>* realignmentSource);

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override;
    void Close() override;
    bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) override;
    void ReleaseCache() override;

    // Refuses a negative rate; 0 sets no limit.
    bool SetMaxDurationRate(double rate);
    // The onset moved by the phoneme's difference, never below 0.
    double ApplyDifference(uint64_t phoneme, double time);

    static constexpr uint64_t kNoneAtTheEnd = UINT64_MAX;
    // From now on a release keeps the differences read: the realignment
    // source's owner tells each change of its rows instead.
    void KeepDifferencesUntilTold();
    // The source gives new rows between `before` and `from` (kNoneAtTheEnd:
    // through the end, however long the label is now) and those outside as
    // they were: only the rows between are read again.
    void SourceRowsChanged(uint64_t before, uint64_t from);
    // The source gives other rows throughout from now on.
    void ForgetDifferences();

private:
    void RealignSegment(uint64_t k);
    double BoundaryAfter(uint64_t k);
    bool ReadDifferences();

    ILabelHolder* labelHolder_;
    uint64_t statesPerPhoneme_;
    uint64_t minimumFramesPerPhoneme_;
    IRandomAccessParameter<double>* realignmentSource_;
    double maxDurationRate_ = 0.0;
    std::vector<AlignmentSegment> segments_;
    // The segments realigned since the last release, from the first on.
    uint64_t realignedSegments_ = 0;
    // Every phoneme's difference, read in one pass the first time one is
    // needed after a release (or, kept until told, after a change told);
    // empty until then or when that read failed (each is then read on its
    // own). Between a change that kept some and that read, only the rows
    // outside [unreadFrom_, unreadTo_) hold values.
    std::vector<double> differences_;
    std::vector<double> rows_;
    bool differencesRead_ = false;
    uint64_t unreadFrom_ = 0;
    uint64_t unreadTo_ = 0;
    bool keptUntilTold_ = false;
    // The size of the label the segments were built from.
    uint64_t segmentsLabelSize_ = 0;
};

}  // namespace nwsinger2
