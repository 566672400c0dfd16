/*
 * Checks what each kind of edit on an open synthesizer accepts, stores and releases. Spies in the
 * release stages, the asynchronous generator and the timing generator write to one shared log, and
 * the tests compare that log as a whole, so order matters as much as content. SetUp wires and
 * opens the graph and then empties the log; a test clears it again before an edit whose effects it
 * wants to see alone. An empty log means that the edit disturbed nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/ParameterShifter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// What the timing generator receives for a state whose end time the caller left unspecified.
constexpr uint64_t kNoDuration = std::numeric_limits<uint64_t>::max();

// Three phonemes of 10 frames; each stage from 1 on has a spy releaser and
// the graph one asynchronous generator, so a log shows what an edit stopped
// and released.
class Edits : public WiredGraph {
protected:
    Edits() : WiredGraph({10, 10, 10}) {}

    void SetUp() override {
        WiredGraph::SetUp();
        // Stage 0 gets no spy here. The graph is given plain pointers, so the spies live behind
        // unique_ptr, where their addresses stay the same as the vector grows.
        for (uint32_t stage = 1; stage < DnnSynthesizer::kReleaseStageCount; ++stage) {
            releasers_.push_back(std::make_unique<SpyReleaser>(log_, "s" + std::to_string(stage)));
            synthesizer_.AddToReleaseStage(stage, releasers_.back().get());
        }
        synthesizer_.AddAsyncGenerator(&generator_);
        synthesizer_.SetOutput(&curve_);
        ASSERT_TRUE(synthesizer_.SetLabel(MakeSong(3), nullptr));
        ASSERT_TRUE(synthesizer_.Open());
        // The voice mixes two emotions, as its construction would set them.
        ASSERT_TRUE(synthesizer_.SetEmotionInterpolationRatios({0.5, 0.5}));
        // Setting the label and the ratios has already written to the log, and the tests must
        // start from an empty one.
        log_.clear();
    }

    // A shifter for each global parameter, in its changer set.
    void AddChangers() {
        for (const char* name : {"ALPHA", "C0", "LF0", "VIB", "HUSKY", "PITCH_TUNE"}) {
            auto* shifter = synthesizer_.AdoptNode(std::make_unique<ParameterShifter<double>>(&curve_));
            ASSERT_TRUE(synthesizer_.AddGlobalParameterChanger(name, shifter));
        }
        // Kept in a member because this set shares the name LF0 with the global one, and a test
        // has to tell which of the two shifters moved.
        vocoderShifter_ = synthesizer_.AdoptNode(std::make_unique<ParameterShifter<double>>(&curve_));
        ASSERT_TRUE(synthesizer_.AddVocoderGlobalParameterChanger("LF0", vocoderShifter_));
    }

    // One value per frame, ten times the frame number, so a value read back shows which frame it
    // came from.
    MatrixParameterReader<double> curve_{Ramp(30, 1)};
    std::vector<std::unique_ptr<SpyReleaser>> releasers_;
    SpyGenerator generator_{log_, "stop"};
    ParameterShifter<double>* vocoderShifter_ = nullptr;
};

// The generator stops before the first release, so no background task is still at work on data
// being dropped. The stages then follow in rising order, with the timing generator dropping its
// generated parameters after stage 1 and its timing after stage 2.
const CallLog kFromStage1 = {"stop", "s1", "timing: generation", "s2", "timing: timing", "s3", "s4", "s5", "s6"};
// Differs from the list above by keeping stage 1 and the generated timing parameters.
const CallLog kFromStage2 = {"stop", "s2", "timing: timing", "s3", "s4", "s5", "s6"};

}  // namespace

TEST_F(Edits, AGlobalParameterSetToItsValueStopsNothing) {
    AddChangers();
    // The stored value starts at 0.0, so this is accepted as no change. The 0.25 that follows is a
    // change and releases from stage 4.
    EXPECT_TRUE(synthesizer_.SetGlobalParameter(3, 0.0));
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(synthesizer_.SetGlobalParameter(3, 0.25));
    EXPECT_EQ(log_, (CallLog{"stop", "s4", "s5", "s6"}));
    EXPECT_EQ(synthesizer_.GetGlobalParameter(3), 0.25);

    // The vibrato's two values are the two columns of one set.
    EXPECT_TRUE(synthesizer_.SetGlobalParameter(7, 1.5));
    EXPECT_EQ(synthesizer_.GetGlobalParameter(7), 1.5);
    EXPECT_EQ(synthesizer_.GetGlobalParameter(6), 0.0);

    log_.clear();
    // Unsetting goes back to 0.0 and releases the same stages as setting did.
    synthesizer_.UnsetGlobalParameter(3);
    EXPECT_EQ(synthesizer_.GetGlobalParameter(3), 0.0);
    EXPECT_EQ(log_, (CallLog{"stop", "s4", "s5", "s6"}));

    // Type 8 is not a global parameter. Setting it is refused, while reading it gives 0.0 and no
    // error.
    EXPECT_FALSE(synthesizer_.SetGlobalParameter(8, 1.0));
    EXPECT_EQ(synthesizer_.GetGlobalParameter(8), 0.0);
}

TEST_F(Edits, TheVocoderLogF0ShiftReleasesOnlyTheLastStage) {
    AddChangers();
    // A refused type logs nothing, so the log checked below comes from type 5 alone.
    EXPECT_FALSE(synthesizer_.SetVocoderGlobalParameter(3, 1.0));
    EXPECT_TRUE(synthesizer_.SetVocoderGlobalParameter(5, 0.1));
    EXPECT_EQ(log_, (CallLog{"stop", "s6"}));
    EXPECT_EQ(synthesizer_.GetVocoderGlobalParameter(5), 0.1);
    // The shift arrived at the vocoder's own shifter, while the global parameter of the same type
    // stays at 0.0.
    EXPECT_EQ(vocoderShifter_->GetChange(0), 0.1);
    EXPECT_EQ(synthesizer_.GetGlobalParameter(5), 0.0);
    EXPECT_EQ(synthesizer_.GetVocoderGlobalParameter(3), 0.0);
}

TEST_F(Edits, EmotionRatiosArePaddedAndEvenedAndAlwaysReleaseFromStage1) {
    // Ratios are padded with zeros to two emotions and divided by their sum: 0.2 and 0.6 add up to
    // 0.8 and become 0.25 and 0.75. A sum of zero gives equal shares, which also covers the empty
    // list. The order of the cases matters, as the refused one must still show what the case
    // before it stored.
    const struct Case {
        std::vector<double> given;
        bool accepted;
        std::vector<double> stored;
    } cases[] = {
        {{0.0, 0.0}, true, {0.5, 0.5}},       {{1.0}, true, {1.0, 0.0}},
        {{0.2, 0.6}, true, {0.25, 0.75}},     {{}, true, {0.5, 0.5}},
        {{0.2, 0.3, 0.5}, false, {0.5, 0.5}},
    };
    for (const Case& c : cases) {
        log_.clear();
        EXPECT_EQ(synthesizer_.SetEmotionInterpolationRatios(c.given), c.accepted);
        EXPECT_EQ(log_, c.accepted ? kFromStage1 : CallLog{});
        const std::vector<double>& stored = synthesizer_.GetEmotionInterpolationRatios();
        ASSERT_EQ(stored.size(), c.stored.size());
        for (size_t i = 0; i < stored.size(); ++i) EXPECT_DOUBLE_EQ(stored[i], c.stored[i]);
    }
    log_.clear();
    // These ratios are already stored, and the release happens all the same; global parameters
    // skip it in that situation.
    EXPECT_TRUE(synthesizer_.SetEmotionInterpolationRatios({0.5, 0.5}));
    EXPECT_EQ(log_, kFromStage1);
    // The voice has no styles: any style ratio is one too many.
    EXPECT_FALSE(synthesizer_.SetStyleInterpolationRatios({1.0}));
    EXPECT_EQ(synthesizer_.GetStyleInterpolationRatios(), (std::vector<double>{1.0}));
}

TEST_F(Edits, DurationsAreStateEndTimesAndUnspecifiedOnesStayGenerated) {
    // End times count from the start of the song, not from the previous state. A frame lasts 0.005
    // s, so the first end, 3, reads as 0.015 and the last, 30, as 0.15.
    timing_->endFrames = {3, 6, 10, 13, 16, 20, 23, 26, 30};
    std::vector<double> seconds;
    ASSERT_TRUE(synthesizer_.GetDurationParameter(2, seconds));
    ASSERT_EQ(seconds.size(), 9u);
    EXPECT_DOUBLE_EQ(seconds[0], 0.015);
    EXPECT_DOUBLE_EQ(seconds[8], 0.15);

    log_.clear();
    // One NoValue refuses the whole list, including the valid time before it.
    EXPECT_FALSE(synthesizer_.SetDurationParameter(2, {0.015, NoValue}));
    EXPECT_TRUE(timing_->givenEndFrames.empty());

    log_.clear();
    // 0.0151 s is 3.02 frames and becomes 3, the unspecified entry becomes kNoDuration, and a
    // negative time becomes 0.
    EXPECT_TRUE(synthesizer_.SetDurationParameter(2, {0.0151, UnspecifiedValue, -1.0}));
    EXPECT_EQ(timing_->givenEndFrames, (std::vector<uint64_t>{3, kNoDuration, 0}));
    // The new times are handed over after the old timing has been released.
    CallLog expected = kFromStage2;
    expected.push_back("timing: set");
    EXPECT_EQ(log_, expected);

    log_.clear();
    // The same times again still release from stage 2, but the timing generator is not given them
    // a second time.
    EXPECT_TRUE(synthesizer_.SetDurationParameter(2, {0.0151, UnspecifiedValue, -1.0}));
    EXPECT_EQ(log_, kFromStage2);

    log_.clear();
    EXPECT_TRUE(synthesizer_.UnsetDurationParameter(2));
    expected = kFromStage2;
    expected.push_back("timing: clear");
    EXPECT_EQ(log_, expected);
    EXPECT_TRUE(timing_->givenEndFrames.empty());

    EXPECT_FALSE(synthesizer_.SetDurationParameter(3, {1.0}));
    EXPECT_FALSE(synthesizer_.GetDurationParameter(3, seconds));
}

TEST_F(Edits, StateValuesGoThroughTheStateOverwriter) {
    std::vector<double> values;
    // Refused because no overwriter for state values exists yet.
    EXPECT_FALSE(synthesizer_.SetDurationParameter(5, {5.0}));
    EXPECT_FALSE(synthesizer_.GetDurationParameter(5, values));

    // Nine states (three phonemes of three) of [log F0, C0].
    MatrixParameterReader<double> states(Ramp(9, 2));
    DnnSynthesizer::Node* node = synthesizer_.CreateOverwriter(&states, "STATE_STATE_PARAM");
    ASSERT_TRUE(synthesizer_.RegisterParameter("STATE_STATE_PARAM", node));
    // SetUp opened the graph before this node existed, so the test opens it by hand.
    ASSERT_TRUE(node->Open());
    // The voice has no FFNN model to give the row width.
    EXPECT_THROW(synthesizer_.GetDurationParameter(4, values), std::exception);

    log_.clear();
    // The unspecified first entry leaves that value as generated, and 5.0 replaces the second.
    // Repeating the list below releases nothing, unlike repeated durations.
    EXPECT_TRUE(synthesizer_.SetDurationParameter(5, {UnspecifiedValue, 5.0}));
    EXPECT_EQ(log_, (CallLog{"stop", "s3", "s4", "s5", "s6"}));
    log_.clear();
    EXPECT_TRUE(synthesizer_.SetDurationParameter(5, {UnspecifiedValue, 5.0}));
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(synthesizer_.UnsetDurationParameter(5));
    EXPECT_EQ(log_, (CallLog{"stop", "s3", "s4", "s5", "s6"}));
}

TEST_F(Edits, PerPhonemeRatiosComeInWholeGroupsAndReleaseFromStage1) {
    // A group is two values, one per emotion, and must be given whole or left unspecified whole. A
    // group cut short is accepted if what is there is unspecified, and refused if it holds a
    // number, as the lone 0.5 does.
    const struct Case {
        std::vector<double> given;
        bool accepted;
    } cases[] = {
        {{0.2, 0.8, UnspecifiedValue, UnspecifiedValue}, true},
        {{0.2, UnspecifiedValue}, false},
        {{0.2, 0.8, UnspecifiedValue}, true},
        {{0.2, 0.8, 0.5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(synthesizer_.SetPhonemeParameter(1, c.given), c.accepted);
    }
    // This is the third list, stored at its given length of three. The refused fourth one has not
    // replaced it.
    EXPECT_EQ(synthesizer_.GetTimingRatio()->GetOverrideTable(), (std::vector<double>{0.2, 0.8, UnspecifiedValue}));

    std::vector<double> ratios;
    ASSERT_TRUE(synthesizer_.GetPhonemeParameter(1, ratios));
    // Entry 0 is overridden; the others are the song's emotion mix.
    EXPECT_EQ(ratios, (std::vector<double>{0.2, 0.8, 0.5, 0.5, 0.5, 0.5}));

    // The first unset removes an override and releases; the second finds none and leaves the graph
    // alone.
    log_.clear();
    EXPECT_TRUE(synthesizer_.UnsetPhonemeParameter(1));
    EXPECT_EQ(log_, kFromStage1);
    log_.clear();
    EXPECT_TRUE(synthesizer_.UnsetPhonemeParameter(1));
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(synthesizer_.SetPhonemeParameter(2, {1.0}));
}

TEST_F(Edits, AnOpenRangeReadsTheWholeCurveWithOrWithoutWaiting) {
    ASSERT_NE(synthesizer_.CreateFullCache(&curve_, 1, 5, "LF0"), nullptr);
    std::vector<double> values;
    // Nothing is cached yet and the call may not wait, so it succeeds with an empty result.
    ASSERT_TRUE(synthesizer_.GetParameter(5, values, NoValue, NoValue, false));
    EXPECT_TRUE(values.empty());

    ASSERT_TRUE(synthesizer_.GetParameter(5, values, NoValue, NoValue, true));
    ASSERT_EQ(values.size(), 30u);
    for (uint64_t frame = 0; frame < 30; ++frame) EXPECT_EQ(values[frame], static_cast<double>(frame * 10));

    // Without waiting, what is cached by now, never more than the song.
    ASSERT_TRUE(synthesizer_.GetParameter(5, values, NoValue, 0.0, false));
    // An end of 0.0 counts as open, just as NoValue does.
    EXPECT_EQ(values.size(), 30u);
    // An end far past the song is cut to its 30 frames. Type 1 below has two ratios per frame,
    // hence 60 values.
    ASSERT_TRUE(synthesizer_.GetParameter(5, values, 0.0, 1e6, false));
    EXPECT_EQ(values.size(), 30u);
    ASSERT_TRUE(synthesizer_.GetParameter(1, values, 0.0, 1e6, false));
    EXPECT_EQ(values.size(), 60u);
    // At 0.005 s per frame the range runs from frame 10 up to but not including frame 20, giving
    // 100 to 190.
    ASSERT_TRUE(synthesizer_.GetParameter(5, values, 0.05, 0.1, true));
    EXPECT_EQ(values, (std::vector<double>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190}));
    // Past the song there is nothing, and that is no failure.
    ASSERT_TRUE(synthesizer_.GetParameter(5, values, 10.0, NoValue, true));
    EXPECT_TRUE(values.empty());
    // An unknown type is a failure, unlike the range past the song above, which succeeds with no
    // values.
    EXPECT_FALSE(synthesizer_.GetParameter(22, values, NoValue, NoValue, true));
    // The LF0 stream with vibrato was never built.
    EXPECT_FALSE(synthesizer_.GetParameter(8, values, NoValue, NoValue, true));
}

TEST_F(Edits, PerFrameRatiosAreReadFromTheFirstFrameAsked) {
    // Three frames of two ratios. The range from 0.005 to 0.015 s covers frames 1 and 2, so the
    // first pair is skipped.
    ASSERT_TRUE(synthesizer_.SetParameter(1, {1.0, 0.0, 0.0, 1.0, 0.5, 0.5}));
    std::vector<double> ratios;
    ASSERT_TRUE(synthesizer_.GetParameter(1, ratios, 0.005, 0.015, true));
    EXPECT_EQ(ratios, (std::vector<double>{0.0, 1.0, 0.5, 0.5}));
    log_.clear();
    EXPECT_TRUE(synthesizer_.UnsetParameter(1));
    EXPECT_EQ(log_, (CallLog{"stop", "s3", "s4", "s5", "s6"}));
}

TEST_F(Edits, DrawnCurvesReleaseTheirStageOnlyWhenTheyChange) {
    MatrixParameterReader<double> tune(Ramp(30, 1));
    MatrixParameterReader<double> c0(Ramp(30, 1));
    ASSERT_NE(synthesizer_.CreateBoundedOverwriter(&tune, "PITCH_TUNE", {-1.0}, {1.0}), nullptr);
    ASSERT_NE(synthesizer_.CreateOverwriter(&c0, "C0"), nullptr);
    // Neither type can be drawn here, and the refusals leave the log empty for the next check.
    EXPECT_FALSE(synthesizer_.SetParameter(3, {0.1}));
    EXPECT_FALSE(synthesizer_.SetParameter(8, {0.1}));

    // The pitch tune releases from stage 4 and C0 from stage 5, so a C0 edit keeps what stage 4
    // holds.
    EXPECT_TRUE(synthesizer_.SetParameter(14, {0.5}));
    EXPECT_EQ(log_, (CallLog{"stop", "s4", "s5", "s6"}));
    log_.clear();
    EXPECT_TRUE(synthesizer_.SetParameter(4, {0.5}));
    EXPECT_EQ(log_, (CallLog{"stop", "s5", "s6"}));
    log_.clear();
    // The same curve again is accepted without a release.
    EXPECT_TRUE(synthesizer_.SetParameter(4, {0.5}));
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(synthesizer_.UnsetParameter(4));
    EXPECT_EQ(log_, (CallLog{"stop", "s5", "s6"}));
}
