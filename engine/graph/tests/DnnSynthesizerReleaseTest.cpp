/*
 * Pins down what a DnnSynthesizer throws away, and in which order, when a stage is released,
 * generation is stopped or a parameter changes. ReleaseStages hangs spies into the synthesizer
 * that write to one shared log, so a test can compare the whole sequence of calls. EditedCurve
 * instead builds a working chain of cache, overwriter and cache over a source that counts the
 * frames read from it. Reading the song again then shows by that count whether the model-side
 * cache was still filled.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterMarkers.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// One spy releaser in each stage ("s0" … "s6") and two asynchronous
// generators ("g1" created first, then "g2").
class ReleaseStages : public WiredGraph {
protected:
    // The synthesizer gets raw pointers, so the spies are held by unique_ptr: growth of the vector
    // moves the pointers but not the spies.
    ReleaseStages() {
        for (uint32_t stage = 0; stage < DnnSynthesizer::kReleaseStageCount; ++stage) {
            releasers_.push_back(std::make_unique<SpyReleaser>(log_, "s" + std::to_string(stage)));
            synthesizer_.AddToReleaseStage(stage, releasers_.back().get());
        }
        synthesizer_.AddAsyncGenerator(&first_);
        synthesizer_.AddAsyncGenerator(&second_);
    }

    std::vector<std::unique_ptr<SpyReleaser>> releasers_;
    // Separate from log_ because it also holds the "ask" entries, which would otherwise appear in
    // the sequences expected of log_.
    CallLog stops_;
    SpyGenerator first_{log_, "g1", &stops_};
    SpyGenerator second_{log_, "g2", &stops_};
};

}  // namespace

TEST_F(ReleaseStages, EachStageReleasesItselfAndEveryLaterStageWithTheTimingCachesBetween) {
    // Each row is the tail of the row before it. The timing entries belong to the step between two
    // stages: "timing: generation" follows s1, so a release from stage 2 lacks it, and "timing:
    // timing" follows s2, so stage 3 lacks both.
    const struct Case {
        void (DnnSynthesizer::*release)();
        CallLog calls;
    } cases[] = {
        {&DnnSynthesizer::ReleaseFromStage0,
         {"s0", "s1", "timing: generation", "s2", "timing: timing", "s3", "s4", "s5", "s6"}},
        {&DnnSynthesizer::ReleaseFromStage1,
         {"s1", "timing: generation", "s2", "timing: timing", "s3", "s4", "s5", "s6"}},
        {&DnnSynthesizer::ReleaseFromStage2, {"s2", "timing: timing", "s3", "s4", "s5", "s6"}},
        {&DnnSynthesizer::ReleaseFromStage3, {"s3", "s4", "s5", "s6"}},
        {&DnnSynthesizer::ReleaseFromStage4, {"s4", "s5", "s6"}},
        {&DnnSynthesizer::ReleaseFromStage5, {"s5", "s6"}},
        {&DnnSynthesizer::ReleaseFromStage6, {"s6"}},
    };
    for (const Case& c : cases) {
        // The rows share one log, and the comparison covers all of it.
        log_.clear();
        (synthesizer_.*c.release)();
        EXPECT_EQ(log_, c.calls);
    }
}

TEST_F(ReleaseStages, GenerationStopsLastCreatedFirstAndReleasingTheCacheStopsFirst) {
    synthesizer_.StopGeneration();
    EXPECT_EQ(log_, (CallLog{"g2", "g1"}));
    // Every generator is asked before any is waited for, so their passes end together.
    EXPECT_EQ(stops_, (CallLog{"ask g2", "ask g1", "g2", "g1"}));
    // The generators are stopped again by ReleaseCache although they have just been stopped, so g2
    // and g1 must reappear ahead of s0.
    log_.clear();
    synthesizer_.ReleaseCache();
    EXPECT_EQ(log_,
              (CallLog{"g2", "g1", "s0", "s1", "timing: generation", "s2", "timing: timing", "s3", "s4", "s5", "s6"}));
}

TEST_F(ReleaseStages, SpeedAndTimingTuneReleaseTheTimingStageOnlyWhenTheyChange) {
    // These equal the values in force, so no generator is stopped and no stage released.
    synthesizer_.SetSpeedRatio(1.0);
    synthesizer_.SetTimingTune(0.0);
    EXPECT_TRUE(log_.empty());
    // A real change stops the generators, releases from stage 2 on and hands the new speed to the
    // timing last, after s6. Stages 0 and 1 stay filled, hence no "timing: generation".
    synthesizer_.SetSpeedRatio(1.5);
    EXPECT_EQ(log_, (CallLog{"g2", "g1", "s2", "timing: timing", "s3", "s4", "s5", "s6", "timing: speed"}));
    EXPECT_EQ(synthesizer_.GetSpeedRatio(), 1.5);
    log_.clear();
    synthesizer_.SetTimingTune(0.5);
    EXPECT_EQ(log_, (CallLog{"g2", "g1", "s2", "timing: timing", "s3", "s4", "s5", "s6", "timing: tune"}));
    EXPECT_EQ(synthesizer_.GetTimingTune(), 0.5);
}

namespace {

// A long song whose C0 comes from a counting model source through the
// original cache (stage 4), the user's overwriter and the edited cache
// (stage 5), as the graph builds it.
class EditedCurve : public WiredGraph {
protected:
    static constexpr uint64_t kFrames = 1000;

    EditedCurve() : WiredGraph({kFrames}) {}

    // The chain is built from the model outwards, since each factory takes the node before it. The
    // label is set and the graph opened only once the output is known.
    void SetUp() override {
        WiredGraph::SetUp();
        LabelHolder* holder = &synthesizer_.GetLabelHolder();
        // At stage 4 the model's values survive a release from stage 5; the overwriter sits behind
        // this cache, so an edit need not reach the model.
        auto* original = synthesizer_.CreateFullCache(&model_, 1, 4, "ORIGINAL_C0");
        auto* edited = synthesizer_.CreateOverwriter(synthesizer_.CreateCacheReader(original, holder, nullptr), "C0");
        auto* c0 = synthesizer_.CreateFullCache(edited, 1, 5, "C0");
        output_ = synthesizer_.CreateCacheReader(c0, holder, edited);
        synthesizer_.SetOutput(output_);
        ASSERT_TRUE(synthesizer_.SetLabel(MakeLabel({LabelTime(0.0, 5.0, LabelTime::kNoDuration, 0.0)}), nullptr));
        ASSERT_TRUE(synthesizer_.Open());
    }

    // Reads from frame 0 each time, so the model's count grows by kFrames if its values have to be
    // fetched again. The checks are EXPECT because gtest's ASSERT cannot be used in a function
    // that returns a value.
    std::vector<double> ReadSong() {
        EXPECT_EQ(synthesizer_.Seek(0, FROM_BEGIN), 0);
        GeneratedParameters<double> block(kFrames, 1);
        EXPECT_EQ(synthesizer_.Read(kFrames, block), kFrames);
        std::vector<double> values;
        for (uint64_t i = 0; i < kFrames; ++i) values.push_back(block.GetVector(i)[0]);
        return values;
    }

    MatrixParameterReader<double> model_{Ramp(kFrames, 1)};
    DnnSynthesizer::Node* output_ = nullptr;
};

}  // namespace

TEST_F(EditedCurve, AnEditInTheMiddleComputesNothingOfTheModelAgain) {
    const std::vector<double> before = ReadSong();
    ASSERT_EQ(model_.framesRead, kFrames);

    // UnspecifiedValue leaves a frame to the model; the comparison with the first reading below
    // relies on it.
    std::vector<double> curve(kFrames, UnspecifiedValue);
    for (uint64_t frame = 500; frame < 510; ++frame) curve[frame] = 2.0;
    ASSERT_TRUE(synthesizer_.SetParameter(4, curve));

    const std::vector<double> after = ReadSong();
    EXPECT_EQ(model_.framesRead, kFrames);
    for (uint64_t frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(after[frame], frame >= 500 && frame < 510 ? 2.0 : before[frame]) << frame;
    }
    // The edited curve is what the song editor reads back.
    std::vector<double> shown;
    // The song has 1000 frames in 5 s, so a frame lasts 5 ms: 2.5 s is frame 500 and 2.55 s is
    // frame 510, which is excluded. That leaves the ten edited frames.
    ASSERT_TRUE(synthesizer_.GetParameter(4, shown, 2.5, 2.55, true));
    EXPECT_EQ(shown, (std::vector<double>{2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0}));

    // The same curve again releases nothing; a model-side stage computes all again.
    ASSERT_TRUE(synthesizer_.SetParameter(4, curve));
    ReadSong();
    EXPECT_EQ(model_.framesRead, kFrames);
    // Empties the model's own cache as well as the edited one, so the next reading fetches another
    // 1000 frames and the count becomes 2000.
    synthesizer_.ReleaseFromStage4();
    ReadSong();
    EXPECT_EQ(model_.framesRead, 2 * kFrames);
}
