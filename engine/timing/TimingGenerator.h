#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/timing/TimingChainSettings.h"

namespace nwsinger2 {

class DurationDecider;
class IInterpolationRatio;
class ITimingDecider;
class ITimingGenerator;
class TimingAligner;
class TimingCoreFinder;
class TimingDecider;
class TimingOverwriter;

// Builds and owns one timing chain: duration sources, optional core finder,
// duration decider, aligner (or no inner decision at all), the user's
// overwrites, the timing decider stream and a timing manager, whose frame
// records it answers.
class TimingGenerator : public ITimingInfoGetter, public IParameterCacheReleaser {
public:
    // Nothing is owned. All sources but the state durations may be null.
    TimingGenerator(ILabelHolder* labelSource, IInterpolationRatio* ratio, uint64_t statesPerPhoneme,
                    std::vector<double> speedRatios, IRandomAccessParameter<double>* stateDurations,
                    IRandomAccessParameter<double>* phonemeDurations, IRandomAccessParameter<double>* realignment,
                    IRandomAccessParameter<double>* coreScores);
    ~TimingGenerator() override;
    TimingGenerator(const TimingGenerator&) = delete;
    TimingGenerator& operator=(const TimingGenerator&) = delete;

    // Rebuilds the chain from scratch: 5 without states or state durations,
    // 6 for settings the chain refuses. With notSpecified the chain follows
    // the model alone: no realignment, no lengths of the user.
    StatusCode Construct(const TimingChainSettings& settings, bool notSpecified);

    bool Open();
    void Close();
    void ReleaseCache() override;
    // Passed on to the core finder, if there is one (see
    // TimingCoreFinder::KeepScoresOutside).
    void KeepCoreScoresOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize);
    // Passed on to the aligner, if there is one (see
    // TimingAligner::KeepDifferencesUntilTold, SourceRowsChanged and
    // ForgetDifferences).
    void KeepRealignmentUntilTold();
    void RealignmentRowsChanged(uint64_t before, uint64_t from);
    void ForgetRealignment();

    TimingInfo GetTimingInfo(uint64_t frame) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

    double GetSpeedRatio();
    void SetSpeedRatio(double ratio);
    bool SetSpeedRatioList(const std::vector<double>& list);
    bool SetExtensionType(int32_t type);

    // The decided end frame of every state, states in song order. Keeps the
    // chain's reading position; use it only while no frames are being read.
    bool GetTimingParameters(std::vector<uint64_t>& endFrames);
    // The same end frames seen in place (see TimingDecider::ViewEndFrames);
    // false for an empty label, whose end frames GetTimingParameters leaves
    // as they were.
    bool ViewTimingParameters(const uint64_t*& endFrames, uint64_t& count);
    // The user's end frames in the same layout, all bits set where none is
    // given; an empty list clears them. Every change is decided again.
    bool SetTimingParameters(const std::vector<uint64_t>& endFrames);
    void ClearTimingParameters();
    bool IsTimingParametersChanged(const std::vector<uint64_t>& endFrames);

private:
    void Reset();

    ILabelHolder* labelSource_;
    IInterpolationRatio* ratio_;
    uint64_t statesPerPhoneme_;
    std::vector<double> speedRatios_;
    IRandomAccessParameter<double>* stateDurations_;
    IRandomAccessParameter<double>* phonemeDurations_;
    IRandomAccessParameter<double>* realignment_;
    IRandomAccessParameter<double>* coreScores_;

    // Chain elements, created in this order and destroyed in reverse.
    std::unique_ptr<TimingCoreFinder> coreFinder_;
    std::unique_ptr<DurationDecider> durationDecider_;
    std::unique_ptr<ITimingDecider> innerDecider_;
    TimingAligner* aligner_ = nullptr;
    std::unique_ptr<TimingOverwriter> overwriter_;
    std::unique_ptr<TimingDecider> timingDecider_;
    std::unique_ptr<ITimingGenerator> manager_;
    ITimingInfoGetter* managerTiming_ = nullptr;
    std::vector<IParameterCacheReleaser*> releasers_;
};

}  // namespace nwsinger2
