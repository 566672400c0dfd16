/*
 * Checks how a synthesizer takes in a label, opens and closes its graph, and seeks and reads. A
 * label given in seconds and cents is held in frames and log F0, sharing, copying or taking over
 * the contexts depending on how it was given. A changed label closes the graph, opening needs a
 * label, and reading or seeking needs an open graph; calls out of that order throw with fixed
 * texts. The last part uses a real excitation generator to show that going back to the start also
 * restarts the sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/labels/tests/ForwardedLabel.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/vocoder/ExcitationGenerator.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The reference points at the label the synthesizer holds now, so the tests fetch it again after a
// label change. The cast throws std::bad_cast if the held label carries no times.
const ILabelWithTime& CopyOf(DnnSynthesizer& synthesizer) {
    return dynamic_cast<const ILabelWithTime&>(*synthesizer.GetLabel());
}

class LabelAndRead : public WiredGraph {
protected:
    void SetUp() override {
        WiredGraph::SetUp();
        synthesizer_.AddToReleaseStage(0, &release_);
        synthesizer_.SetOutput(&output_);
    }

    // Three notes of 200 frames each, the length of MakeSong(3).
    MatrixParameterReader<double> output_{Ramp(600, 1)};
    SpyReleaser release_{log_, "release"};
};

}  // namespace

// An analysed label's entries are shared by the synthesizer's copy, and stay
// with it once the label given goes; any other label's are copied.
TEST_F(LabelAndRead, TheLabelCopySharesTheContextsOfAnAnalysedLabel) {
    for (const bool analysed : {true, false}) {
        SCOPED_TRACE(analysed);
        std::vector<const FixedLengthStringList*> given;
        {
            // The two rounds differ in length because a label equal to the held one would be
            // ignored, and the second round would then check the first label.
            const AnalyzedLabel label = MakeSong(analysed ? 3 : 4);
            for (uint64_t i = 0; i < label.GetSize(); ++i) given.push_back(&label.GetContexts(i));
            const ForwardedLabel forwarded(label);
            // The wrapper hides the analysed type, so the synthesizer takes the copying path.
            ASSERT_TRUE(
                synthesizer_.SetLabel(analysed ? static_cast<const ILabelWithTime&>(label) : forwarded, nullptr));
        }
        const ILabelWithTime& copy = CopyOf(synthesizer_);
        ASSERT_EQ(copy.GetSize(), given.size());
        for (uint64_t i = 0; i < copy.GetSize(); ++i) {
            EXPECT_EQ(&copy.GetContexts(i) == given[i], analysed) << i;
            // The given label is gone by now, so the text must be kept alive by the held label.
            EXPECT_STREQ(copy.GetContexts(i).Get(0), ("p" + std::to_string(i)).c_str()) << i;
            EXPECT_DOUBLE_EQ(copy.GetEndTime(i), 200.0 * static_cast<double>(i + 1)) << i;
        }
    }
}

TEST_F(LabelAndRead, TheLabelCopyCountsInFramesAndPitchOffsetsInLogF0) {
    bool changed = false;
    // Each entry gives begin, end, duration and pitch offset. At 0.005 s per frame, 0.5 s becomes
    // 100 frames and 0.1 s becomes 20. An offset of 1200 cents is one octave, log 2, and -600 is
    // minus half of that. Unset times of -1.0 stay as they are, while a negative duration becomes
    // NoValue.
    ASSERT_TRUE(synthesizer_.SetLabel(MakeLabel({LabelTime(0.5, 1.0, -3.0, 1200.0), LabelTime(-1.0, -1.0, NoValue, 0.0),
                                                 LabelTime(0.25, 0.75, 0.1, -600.0)}),
                                      &changed));
    EXPECT_TRUE(changed);
    const ILabelWithTime& copy = CopyOf(synthesizer_);
    ASSERT_EQ(copy.GetSize(), 3u);
    const struct {
        double begin, end, duration, cents;
    } expected[] = {
        {100.0, 200.0, NoValue, std::log(2.0)},
        {-1.0, -1.0, NoValue, 0.0},
        {50.0, 150.0, 20.0, -std::log(2.0) / 2.0},
    };
    for (uint64_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(copy.GetBeginTime(i), expected[i].begin);
        EXPECT_DOUBLE_EQ(copy.GetEndTime(i), expected[i].end);
        EXPECT_DOUBLE_EQ(copy.GetDuration(i), expected[i].duration);
        EXPECT_DOUBLE_EQ(copy.GetAuxiliaryTime(i), expected[i].cents);
    }
    // Nodes that look the label up through the holder see the very object held by the synthesizer,
    // not a second copy.
    EXPECT_EQ(synthesizer_.GetLabelHolder().GetLabel(), synthesizer_.GetLabel());
}

// A label its caller no longer needs is held as a copy of it would be, with
// its contexts taken instead of copied.
TEST_F(LabelAndRead, ATakenLabelIsHeldLikeACopyWithItsContextsTakenAlong) {
    const std::vector<LabelTime> times = {LabelTime(0.5, 1.0, -3.0, 1200.0), LabelTime(0.25, 0.75, 0.1, -600.0)};
    ASSERT_TRUE(synthesizer_.SetLabel(MakeLabel(times), nullptr));
    const ILabelWithTime& copy = CopyOf(synthesizer_);
    // The values are saved because the label behind copy is replaced further down.
    std::vector<LabelTime> copied;
    for (uint64_t i = 0; i < copy.GetSize(); ++i) {
        copied.emplace_back(copy.GetBeginTime(i), copy.GetEndTime(i), copy.GetDuration(i), copy.GetAuxiliaryTime(i));
    }

    AnalyzedLabel taken = MakeSong(3);
    // Finding this same address after the move proves that the text was taken along and not
    // copied.
    const char* contexts = taken.GetContexts(1).Get(0);
    bool changed = false;
    ASSERT_TRUE(synthesizer_.TakeLabel(std::move(taken), &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(CopyOf(synthesizer_).GetContexts(1).Get(0), contexts);
    EXPECT_TRUE(synthesizer_.SetLabel(MakeSong(3), &changed));
    EXPECT_FALSE(changed) << "the taken label equals a copy of the same";

    // The song set in between makes this count as a change, although the same times were held
    // before.
    ASSERT_TRUE(synthesizer_.TakeLabel(MakeLabel(times), &changed));
    EXPECT_TRUE(changed);
    const ILabelWithTime& held = CopyOf(synthesizer_);
    ASSERT_EQ(held.GetSize(), copied.size());
    for (uint64_t i = 0; i < held.GetSize(); ++i) {
        SCOPED_TRACE(i);
        // Compared exactly, without the tolerance of EXPECT_DOUBLE_EQ, since copying and taking
        // must give identical numbers.
        EXPECT_EQ(held.GetBeginTime(i), copied[i].begin);
        EXPECT_EQ(held.GetEndTime(i), copied[i].end);
        EXPECT_EQ(held.GetDuration(i), copied[i].duration);
        EXPECT_EQ(held.GetAuxiliaryTime(i), copied[i].auxiliary);
    }
    // An empty label is refused, changed is set to false, and the two-entry label stays.
    EXPECT_FALSE(synthesizer_.TakeLabel(MakeSong(0), &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(CopyOf(synthesizer_).GetSize(), 2u);
}

TEST_F(LabelAndRead, AnEqualLabelChangesNothingAndAnEmptyOneKeepsTheOld) {
    bool changed = false;
    ASSERT_TRUE(synthesizer_.SetLabel(MakeSong(3), &changed));
    EXPECT_TRUE(changed);
    // A new label closes the graph first.
    EXPECT_EQ(log_, (CallLog{"release", "timing: generation", "timing: timing", "timing: close"}));
    // The output is closed even though it had not been opened yet.
    EXPECT_EQ(output_.closes, 1);

    log_.clear();
    EXPECT_TRUE(synthesizer_.SetLabel(MakeSong(3), &changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(log_.empty());

    EXPECT_FALSE(synthesizer_.SetLabel(MakeSong(0), &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(CopyOf(synthesizer_).GetSize(), 3u);
    EXPECT_TRUE(log_.empty());

    // A caller not interested in whether the label changed may pass null.
    EXPECT_TRUE(synthesizer_.SetLabel(MakeSong(2), nullptr));
    EXPECT_EQ(CopyOf(synthesizer_).GetSize(), 2u);
}

TEST_F(LabelAndRead, OpeningNeedsALabelAndOpensTheTimingBeforeTheOutput) {
    EXPECT_EQ(ErrorOf([&] { synthesizer_.Open(); }), "DnnSynthesizer::Open() Label is not set.");
    EXPECT_EQ(ErrorOf([&] { synthesizer_.GetPosition(); }), "DnnSynthesizer::GetPosition() Not opened.");
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { synthesizer_.Read(1, block); }), "DnnSynthesizer::Read() Not opened.");
    EXPECT_EQ(ErrorOf([&] { synthesizer_.Seek(0, FROM_BEGIN); }), "DnnSynthesizer::Seek() Not opened.");

    ASSERT_TRUE(synthesizer_.SetLabel(MakeSong(3), nullptr));
    // Setting the label has logged a close, which must not mix with what Open logs.
    log_.clear();
    ASSERT_TRUE(synthesizer_.Open());
    EXPECT_EQ(log_, (CallLog{"timing: open"}));
    EXPECT_EQ(output_.opens, 1);
    EXPECT_FALSE(synthesizer_.IsEnd());
    // Frame 600 is one past the last frame. Seeking there is allowed and counts as the end.
    EXPECT_EQ(synthesizer_.Seek(600, FROM_BEGIN), 600);
    EXPECT_TRUE(synthesizer_.IsEnd());

    // If the timing generator fails to open, Open returns false before it reaches the output,
    // whose count stays at 1.
    timing_->openResult = false;
    EXPECT_FALSE(synthesizer_.Open());
    EXPECT_EQ(output_.opens, 1);

    log_.clear();
    // The label set earlier has already closed the output, so the check counts from here.
    const int closes = output_.closes;
    synthesizer_.Close();
    EXPECT_EQ(log_, (CallLog{"release", "timing: generation", "timing: timing", "timing: close"}));
    EXPECT_EQ(output_.closes, closes + 1);
    // After closing, the synthesizer still returns a label, now an empty one, while the holder
    // returns null.
    EXPECT_EQ(CopyOf(synthesizer_).GetSize(), 0u);
    EXPECT_EQ(synthesizer_.GetLabelHolder().GetLabel(), nullptr);
}

TEST(DnnSynthesizerNotConstructed, ReportsItInsteadOfReading) {
    TestVoice voice;
    ASSERT_EQ(voice.status.GetCode(), 0);
    // Built without the wiring of the fixture. Except for GetLabel, which gives an empty label,
    // the calls below throw instead of using parts that do not exist.
    DnnSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
    EXPECT_EQ(ErrorOf([&] { synthesizer.SetLabel(MakeSong(1), nullptr); }), "DnnSynthesizer::Open() Not constructed.");
    EXPECT_EQ(ErrorOf([&] { synthesizer.GetFramePeriod(); }), "DnnSynthesizer::GetFramePeriod() Not constructed.");
    EXPECT_EQ(ErrorOf([&] { synthesizer.GetSamplingFrequency(); }),
              "DnnSynthesizer::GetSamplingFrequency() Not constructed.");
    EXPECT_EQ(ErrorOf([&] { synthesizer.GetPosition(); }), "DnnSynthesizer::GetPosition() Not initialized.");
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { synthesizer.Read(1, block); }), "DnnSynthesizer::Read() Not initielized.");
    EXPECT_EQ(ErrorOf([&] { synthesizer.Seek(0, FROM_BEGIN); }), "DnnSynthesizer::Seek() Not initialized.");
    EXPECT_EQ(ErrorOf([&] { synthesizer.IsEnd(); }), "DnnSynthesizer::IsEnd() Not constructed.");
    EXPECT_EQ(ErrorOf([&] { synthesizer.GetSpeedRatio(); }), "DnnSynthesizer::GetSpeedRatio() Not constructed.");
    EXPECT_EQ(synthesizer.GetLabel()->GetSize(), 0u);
}

TEST_F(LabelAndRead, FramesComeFromTheVoicesPeriodAndRate) {
    // 240 samples at 48000 Hz are 0.005 s, the frame length behind the conversions in these tests.
    EXPECT_EQ(synthesizer_.GetFramePeriod(), 240u);
    EXPECT_EQ(synthesizer_.GetSamplingFrequency(), 48000u);
}

namespace {

// Leaves the samples unchanged and counts resets. The synthesizer takes ownership of the filter,
// so the count is kept in the fixture through a reference.
class CountingFilter : public IVocoderFilter {
public:
    explicit CountingFilter(int& resets) : resets_(resets) {}
    void SetAlpha(double) override {}
    void StartOfFrame(const double*, uint64_t, uint64_t) override {}
    void Apply(uint64_t, double*) override {}
    void EndOfFrame() override {}
    void Reset() override { ++resets_; }
    uint64_t GetLatency() override { return 0; }

private:
    int& resets_;
};

Matrix<double> Filled(uint64_t frames, double value) {
    Matrix<double> matrix(frames, 1);
    for (uint64_t r = 0; r < frames; ++r) matrix.GetRow(r)[0] = value;
    return matrix;
}

// The excitation of a 150 Hz voice (a pulse every 320 samples) as the output.
class Rewind : public WiredGraph {
protected:
    // The same generator serves as excitation and as output, so Read returns its samples directly.
    void SetUp() override {
        WiredGraph::SetUp();
        synthesizer_.SetExcitation(&excitation_, std::make_unique<CountingFilter>(filterResets_));
        synthesizer_.AddToReleaseStage(6, &stage6_);
        synthesizer_.SetOutput(&excitation_);
        ASSERT_TRUE(synthesizer_.SetLabel(MakeSong(3), nullptr));
        ASSERT_TRUE(synthesizer_.Open());
        log_.clear();
    }

    std::vector<double> ReadFrame() {
        // A frame of output is one row of 240 samples.
        GeneratedParameters<double> block(1, 240);
        EXPECT_EQ(synthesizer_.Read(1, block), 1u);
        return std::vector<double>(block.GetVector(0), block.GetVector(0) + 240);
    }

    MatrixParameterReader<double> logF0_{Filled(600, std::log(150.0))};
    MatrixParameterReader<double> bands_{Filled(600, 0.0)};
    ExcitationGenerator excitation_{logF0_, bands_, 48000, 0, false, 0, 1};
    int filterResets_ = 0;
    SpyReleaser stage6_{log_, "s6"};
};

}  // namespace

TEST_F(Rewind, ASeekBackToTheStartResetsTheFilterAndTheExcitation) {
    // Already at the start, so there is nothing to rewind and no reset.
    EXPECT_EQ(synthesizer_.Seek(0, FROM_BEGIN), 0);
    EXPECT_EQ(filterResets_, 0);
    EXPECT_TRUE(log_.empty());

    const std::vector<double> first = ReadFrame();
    ReadFrame();
    ReadFrame();
    // Three frames are 720 samples, two pulse periods of 320 and 80 more. Without a reset the next
    // frame would begin 80 samples into a period and could not match the first one.
    EXPECT_EQ(synthesizer_.Seek(0, FROM_BEGIN), 0);
    EXPECT_EQ(filterResets_, 1);
    EXPECT_EQ(log_, (CallLog{"s6"}));
    EXPECT_EQ(ReadFrame(), first);

    // A seek elsewhere keeps the excitation going.
    EXPECT_EQ(synthesizer_.Seek(2, FROM_BEGIN), 2);
    EXPECT_EQ(filterResets_, 1);
}
