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
    // Segments from this one on hold no realigned times.
    uint64_t realignedTo_ = 0;
    // Every phoneme's difference, read in one pass the first time one is
    // needed after a release; empty until then or when that read failed
    // (each is then read on its own).
    std::vector<double> differences_;
    std::vector<double> rows_;
    bool differencesRead_ = false;
};

}  // namespace nwsinger2
