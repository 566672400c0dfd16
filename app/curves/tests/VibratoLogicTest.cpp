/*
 * Checks the arithmetic behind vibrato editing with plain values, without building a panel: value
 * texts, filling a partner curve, finding blocks, hit zones and drag shapes, and the curves that
 * scaling, stretching, a pencil stroke or an erase produce. Curves are vectors with one double per
 * frame, and the markers NoEditValue, NoneValue and NotLoadedValue travel in them beside real
 * values, so many cases are about which marker comes out where. Curves are compared through
 * ExpectCurve, and resampled stretches take their expected values from LagrangeReference.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/curves/CurveValues.h"
#include "app/curves/VibratoBlock.h"
#include "app/curves/VibratoBlockEdits.h"
#include "app/curves/VibratoPartner.h"
#include "app/curves/VibratoValues.h"
#include "app/curves/tests/LagrangeReference.h"
#include "app/songtrack/IGlobalParameter.h"

namespace cantelo {

using namespace curvevalue;
using namespace vibrato;

namespace {
constexpr double kNL = NotLoadedValue;

// Keeps the global parameters in a plain array, so a test can set them and the editable flag
// directly. The listener and interpolation calls do nothing. The kind is used as the index without
// a range check, so it must stay within 0 to 4.
class Globals : public IGlobalParameter {
public:
    void AddGlobalParameterListener(juce::ValueTree::Listener*) override {}
    void RemoveGlobalParameterListener(juce::ValueTree::Listener*) override {}
    void ChangeGlobalInterpolationRatio(const std::vector<double>&) override {}
    void GetGlobalInterpolationRatio(std::vector<double>&) override {}
    void ChangeGlobalParameter(int kind, double value) override { values[kind] = value; }
    double GetGlobalParameter(int kind) override { return values[kind]; }
    bool IsEditable() const override { return editable; }
    void ChangeTuningPitch(double) override {}
    double GetTuningPitch() const override { return 0.0; }
    double values[5] = {0.0, 7.5, 1.5, 0.0, 0.0};
    bool editable = true;
};

// Markers are compared as ordinary numbers, within the same tolerance as values. The size check
// comes first because a mismatch would make the loop read past the shorter vector. A failed ASSERT
// leaves this helper but not the calling test, so `what` is needed to tell which curve failed.
void ExpectCurve(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " at " << i;
}
}  // namespace

// Mode 1 shows the value, mode 3 its signed distance from the reference, mode 2 both, and mode 0
// nothing. With reference 6.0 and value 7.5, mode 2 gives "(+1.50)7.50Hz". A value of NoEditValue
// falls back to the reference, hence "+0.00Hz" in mode 3; with no reference value either, the text
// is empty.
TEST(VibratoValues, TextsFollowTheDisplayMode) {
    struct Case {
        double reference, value;
        int kind, mode;
        const char* text;
    } const cases[] = {
        {kNL, 200.0, 9, 1, "200.00Cent"},   {6.0, 7.5, 10, 1, "7.50Hz"},       {6.0, 7.5, 10, 2, "(+1.50)7.50Hz"},
        {6.0, 7.5, 10, 3, "+1.50Hz"},       {7.5, 6.0, 10, 2, "(-1.50)6.00Hz"}, {7.5, 6.0, 10, 3, "-1.50Hz"},
        {6.0, 7.5, 10, 0, ""},              {6.0, NoEditValue, 10, 1, "6.00Hz"}, {6.0, NoEditValue, 10, 3, "+0.00Hz"},
        {NoneValue, NoEditValue, 9, 1, ""}, {100.0, 100.0, 9, 2, "(0.00)100.00Cent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatVibratoValue(c.reference, c.value, c.kind, c.mode), juce::String(c.text)) << c.text;
    EXPECT_EQ(FormatVibratoNumber(200.0, 9, 0), "");
    EXPECT_EQ(GetVibratoUnit(9), "Cent");
    EXPECT_EQ(GetVibratoUnit(10), "Hz");
}

// The drawn curve decides which frames need a partner value, and its markers are copied to the
// result. Elsewhere a user value wins over the analysed one. In the first case frame 0 takes the
// user's 7, frame 1 the analysed 6, and frame 2, which has neither, holds that 6 because a marker
// follows it.
TEST(VibratoPartner, RunsWithoutAValueAreFilledFromTheirNeighbours) {
    const double E = NoEditValue, N = NoneValue;
    struct Case {
        const char* what;
        std::vector<double> drawn, user, analysed, expected;
    } const cases[] = {
        {"user before analysed, markers copied", {1, 1, 1, E, N}, {7, E, E, E, E}, {5, 6, N, 6, 6}, {7, 6, 6, E, N}},
        {"a run reaching the end takes the value before it", {1, 1, 1, 1}, {4, E, E, E}, {N, N, N, N}, {4, 4, 4, 4}},
        {"a run at the start takes the default", {1, 1, 1}, {E, E, E}, {N, N, N}, {9, 9, 9}},
        {"a run at the start followed by a value takes it", {1, 1, 1}, {E, E, 3}, {N, N, N}, {3, 3, 3}},
        {"a run at the start followed by a marker takes the default", {1, 1, E}, {E, E, E}, {N, N, N}, {9, 9, E}},
        {"a run between values is interpolated", {1, 1, 1, 1, 1}, {2, E, E, E, 6}, {N, N, N, N, N}, {2, 3, 4, 5, 6}},
        {"a run after a marker takes the value after it", {1, E, 1, 1, 1}, {2, E, E, E, 8}, {N, N, N, N, N},
         {2, E, 8, 8, 8}},
        {"a run between a value and a marker holds the value", {1, 1, 1, N}, {2, E, E, E}, {N, N, N, N}, {2, 2, 2, N}},
        {"a run after a marker with no value after it takes the default", {1, N, 1, 1}, {2, E, E, E}, {N, N, N, N},
         {2, N, 9, 9}},
    };
    // The 9.0 is the default, used where a run has no value on either side before the next marker
    // or the end. Between values the fill is linear: 2 and 6 four frames apart give 3, 4 and 5. A
    // marker cuts a run off from the values before it.
    for (const auto& c : cases) ExpectCurve(FillPartner(c.drawn, c.user, c.analysed, 9.0), c.expected, c.what);
}

// The editable flag alone switches between the two pairs of results: while it is false the stored
// global values are left aside and the fixed 200 and 6 come back.
TEST(VibratoPartner, DefaultsComeFromTheGlobalVibratoOnceAVoiceIsLoaded) {
    Globals globals;
    EXPECT_DOUBLE_EQ(DefaultValue(kAmplitude, globals), 300.0);
    EXPECT_DOUBLE_EQ(DefaultValue(kFrequency, globals), 8.0);
    globals.editable = false;
    EXPECT_DOUBLE_EQ(DefaultValue(kAmplitude, globals), 200.0);
    EXPECT_DOUBLE_EQ(DefaultValue(kFrequency, globals), 6.0);
}

TEST(VibratoBlocks, RunsWhollyInsideTheFramesBecomeBlocks) {
    // Frames 0..29: vibrato on 3..7 and 12..15 (the second with a user amplitude
    // over a missing analysed one), and from 26 to past the end of the frames.
    std::vector<double> amplitude(30, NoneValue), frequency(30, 6.0), pitch(30, 5.0), user(30, NoEditValue);
    // The frequency is 6.0 on all thirty frames, so it is the amplitude, analysed or from the
    // user, that decides where the runs lie.
    for (int f = 3; f < 8; ++f) amplitude[static_cast<size_t>(f)] = 100.0;
    for (int f = 12; f < 16; ++f) user[static_cast<size_t>(f)] = 50.0;
    for (int f = 26; f < 30; ++f) amplitude[static_cast<size_t>(f)] = 100.0;
    // These two frames lie inside the first run and give it its pitch extremes, 5.2 and 4.9,
    // around the flat 5.0.
    pitch[5] = 5.2;
    pitch[6] = 4.9;
    pitch[13] = NoneValue;
    pitch[14] = 5.1;
    const BlockCurves cached{amplitude, frequency, pitch};
    const std::vector<double> userFrequency(30, NoEditValue);
    std::vector<VibratoBlock> blocks;
    // The run from frame 26 is still open when the frames end at 30, so its true length is unknown
    // and it yields no block. That leaves three.
    FindBlocks(blocks, cached, user, userFrequency, 0, 30);
    // Frame 13 has no pitch: the second run is 12 and 14..15.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(std::make_pair(blocks[0].startFrame, blocks[0].frameCount), std::make_pair(3, 5));
    EXPECT_DOUBLE_EQ(blocks[0].maxValue, 5.2);
    EXPECT_DOUBLE_EQ(blocks[0].minValue, 4.9);
    EXPECT_EQ(std::make_pair(blocks[1].startFrame, blocks[1].frameCount), std::make_pair(12, 1));
    EXPECT_EQ(std::make_pair(blocks[2].startFrame, blocks[2].frameCount), std::make_pair(14, 2));
    EXPECT_DOUBLE_EQ(blocks[2].maxValue, 5.1);

    // Seen from frame 5 on, the first run is cut by the edge: it gets no block; the
    // blocks found before stay; a frame not loaded yet ends no run.
    std::vector<VibratoBlock> fromFive;
    // The user curves are cut to begin at frame 5, while the cached curves stay whole and are
    // indexed by absolute frame. Index 0 of the user amplitude is thus frame 5, and the user's run
    // at frames 12 to 15 sits at indices 7 to 10. Passing the uncut user curves with a start of 5
    // would shift the edits.
    FindBlocks(fromFive, cached, std::vector<double>(user.begin() + 5, user.end()),
               std::vector<double>(userFrequency.begin() + 5, userFrequency.end()), 5, 30);
    ASSERT_EQ(fromFive.size(), 2u);
    EXPECT_EQ(fromFive[0].startFrame, 12);
    std::vector<double> unloaded = frequency;
    // Frame 8 has no amplitude, so it would normally end the first run. With its frequency not
    // loaded the run goes on through it, from 3 to 8, which makes six frames instead of five.
    unloaded[8] = NotLoadedValue;
    std::vector<VibratoBlock> waiting;
    FindBlocks(waiting, {amplitude, unloaded, pitch}, user, userFrequency, 0, 30);
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(std::make_pair(waiting[0].startFrame, waiting[0].frameCount), std::make_pair(3, 6));
    // A second search into the same list must not add the same blocks again, so the count stays at
    // three.
    FindBlocks(blocks, cached, user, userFrequency, 0, 30);
    EXPECT_EQ(blocks.size(), 3u);
}

// The bounds span x 100 to 300 and y 50 to 110. The band along the top reaches 8 pixels in: y 57
// is Top and y 59 is Inside. In the corners the sides win up to 20 pixels in, so at y 51 x 119 is
// Left and x 121 is Top. A point outside, such as x 99, also gives Inside, so that answer does not
// prove a hit.
TEST(VibratoBlocks, HoverZonesOnTheEightPixelBand) {
    const juce::Rectangle<double> bounds(100.0, 50.0, 200.0, 60.0);  // tw 20, th 10
    struct Case {
        double x, y;
        int zone;
    } const cases[] = {
        {150, 80, VibratoBlock::Inside}, {101, 80, VibratoBlock::Left},   {299, 80, VibratoBlock::Right},
        {150, 51, VibratoBlock::Top},    {150, 109, VibratoBlock::Bottom}, {101, 51, VibratoBlock::Left},
        {299, 109, VibratoBlock::Right}, {119, 51, VibratoBlock::Left},    {121, 51, VibratoBlock::Top},
        {99, 80, VibratoBlock::Inside},  {150, 57, VibratoBlock::Top},     {150, 59, VibratoBlock::Inside},
    };
    for (const auto& c : cases) EXPECT_EQ(HoverZone(bounds, {c.x, c.y}), c.zone) << c.x << ", " << c.y;
    // The extent grows by 4 pixels on each side: x 100 to 120 becomes 96 to 124, and y 30 to 60
    // becomes 26 to 64.
    EXPECT_EQ(BlockBounds(120.0, 100.0, 30.0, 60.0), juce::Rectangle<double>(96.0, 26.0, 28.0, 38.0));
}

// Left and Right move one edge and ignore dy, and the width stops at 0. Top and Bottom ignore dx
// and change the height by twice dy, keeping the centre at y 80: dragging the top by -10 gives y
// 40 and height 80. Dragged beyond the centre, by 40, the height stops at 0 while y still follows
// to 90.
TEST(VibratoBlocks, ReshapingByZone) {
    const juce::Rectangle<double> b(100.0, 50.0, 200.0, 60.0);
    struct Case {
        int zone, dx, dy;
        juce::Rectangle<double> expected;
    } const cases[] = {
        {VibratoBlock::Left, 30, 5, {130.0, 50.0, 170.0, 60.0}},   {VibratoBlock::Left, 250, 0, {300.0, 50.0, 0.0, 60.0}},
        {VibratoBlock::Right, -50, 5, {100.0, 50.0, 150.0, 60.0}}, {VibratoBlock::Right, -300, 0, {100.0, 50.0, 0.0, 60.0}},
        {VibratoBlock::Top, 3, -10, {100.0, 40.0, 200.0, 80.0}},   {VibratoBlock::Top, 0, 20, {100.0, 70.0, 200.0, 20.0}},
        {VibratoBlock::Top, 0, 40, {100.0, 90.0, 200.0, 0.0}},     {VibratoBlock::Bottom, 0, 10, {100.0, 40.0, 200.0, 80.0}},
        {VibratoBlock::Bottom, 0, -20, {100.0, 70.0, 200.0, 20.0}}, {VibratoBlock::Inside, 40, 40, b},
    };
    for (const auto& c : cases) EXPECT_EQ(Reshape(b, c.zone, c.dx, c.dy), c.expected) << c.zone << " " << c.dx << " " << c.dy;
    // Equal travel up and down must cancel out: 50 doubles the rate and -50 halves it.
    EXPECT_FLOAT_EQ(RateFactor(50), 2.0f);
    EXPECT_FLOAT_EQ(RateFactor(-50), 0.5f);
    EXPECT_FLOAT_EQ(RateFactor(0), 1.0f);
}

// Each frame scales the user's value if there is one, else the analysed value, then clamps to the
// given range. For the depth, 250 * 1.5 gives 375, while 300 * 1.5 = 450 is held at 400.
TEST(VibratoBlockEdits, ScalingClampsAndNeedsMatchingReads) {
    const double E = NoEditValue;
    ExpectCurve(ScaleCurve({100, 200, 300}, {E, 250, E}, 1.5, 0, 400), {150, 375, 400}, "depth");
    ExpectCurve(ScaleCurve({6, 6}, {E, 7}, 2.0, 2, 10), {10, 10}, "rate");
    // Curves of different lengths cannot be matched frame by frame, so the result is empty instead
    // of partly scaled.
    EXPECT_TRUE(ScaleCurve({1, 2}, {E}, 2.0, 0, 400).empty());
    EXPECT_TRUE(ScaleCurve({}, {}, 2.0, 0, 400).empty());
}

TEST(VibratoBlockEdits, LengthChangesResampleAndMarkWhatIsLeft) {
    const double E = NoEditValue, N = NoneValue;
    // Ten frames: the user's amplitude over the first four, then the analysed one,
    // one frame of no analysed value held from the one before; the analysed rate.
    const VibratoCurves analysed{{10, 20, 30, 40, 50, 60, N, 80, 90, 100}, {5, 5, 5, 5, 6, 6, 6, 7, 7, 7}};
    const VibratoCurves user{{100, 90, 80, 70, E, E, E, E, E, E}, std::vector<double>(10, E)};
    // This is the merged curve that gets resampled: 100 to 70 from the user, then the analysed
    // values, with index 6 holding the 60 before it. The resampler must not see the marker as a
    // number.
    const std::vector<float> amplitude{100, 90, 80, 70, 50, 60, 60, 80, 90, 100};
    const std::vector<float> frequency{5, 5, 5, 5, 6, 6, 6, 7, 7, 7};

    // Ten frames at 0.6 become six, and the four frames given up are marked so that the old
    // vibrato does not show through there. The last argument picks the side that moves: false
    // keeps the start, true keeps the end.
    const LengthChange shorter = ChangeLength(20, analysed, user, 10, 0.6, false);
    EXPECT_EQ(shorter.first, 20);
    std::vector<double> expected = LagrangeReference(amplitude, 6, 0.6);
    // The first marked frame has no analysed amplitude: no edit there.
    expected.insert(expected.end(), {E, N, N, N});
    ExpectCurve(shorter.curves.amplitude, expected, "shortened from the right");
    const LengthChange fromLeft = ChangeLength(20, analysed, user, 10, 0.6, true);
    expected = {N, N, N, N};
    for (double v : LagrangeReference(frequency, 6, 0.6)) expected.push_back(v);
    ExpectCurve(fromLeft.curves.frequency, expected, "shortened from the left");
    // The frame without an analysed amplitude is left without edit.
    const LengthChange gap = ChangeLength(20, analysed, user, 10, 0.3, false);
    EXPECT_EQ(gap.curves.amplitude[6], E);

    const LengthChange longer = ChangeLength(20, analysed, user, 10, 1.5, false);
    EXPECT_EQ(longer.first, 20);
    ExpectCurve(longer.curves.amplitude, LagrangeReference(amplitude, 15, 1.5), "lengthened to the right");
    // Five frames are added on the left, so the start moves from 20 to 15. From frame 3 it would
    // be -2 and is held at 0.
    const LengthChange leftLonger = ChangeLength(20, analysed, user, 10, 1.5, true);
    EXPECT_EQ(leftLonger.first, 15);
    EXPECT_EQ(ChangeLength(3, analysed, user, 10, 1.5, true).first, 0);
    // An empty user amplitude does not match the ten analysed frames, and no amplitude edit is
    // produced.
    EXPECT_TRUE(ChangeLength(3, analysed, {{}, user.frequency}, 10, 1.5, true).curves.amplitude.empty());
}

// Pitches here are natural logarithms, so log(2) / 12 is one semitone, or 100 cents. The depth is
// the absolute distance: two semitones below gives 200. In frame 2 the third curve's 6.0 replaces
// the pitch of 5.0, so a stroke at 6.0 has depth 0. Frame 3 has no pitch to measure from and gets
// no edit.
TEST(VibratoBlockEdits, APencilStrokeIsTheDepthFromThePitchAtThreeHertz) {
    const double E = NoEditValue, N = NoneValue, semitone = std::log(2.0) / 12.0;
    const VibratoCurves v = FromStroke({5.0 + semitone, 5.0 - 2 * semitone, 6.0, 5.0, 5.0},
                                       {5.0, 5.0, 5.0, N, 5.0}, {E, E, 5.0 + 1.0, E, E});
    ExpectCurve(v.amplitude, {100.0, 200.0, 0.0, E, 0.0}, "depth");
    ExpectCurve(v.frequency, {3.0, 3.0, 3.0, E, 3.0}, "rate");
    // Six semitones would be 600 cents; the depth is capped at 400.
    const VibratoCurves far = FromStroke({5.0 + 6 * semitone}, {5.0}, {E});
    EXPECT_DOUBLE_EQ(far.amplitude[0], 400.0);
}

TEST(VibratoBlockEdits, ErasingTwoBlocksLeavesTheOneBetweenThem) {
    VibratoBlock a, middle, b;
    a.startFrame = 10, a.frameCount = 3;
    middle.startFrame = 14, middle.frameCount = 2;
    b.startFrame = 17, b.frameCount = 2;
    // The user curves begin at frame 10, but the cached ones at frame 0. Block a therefore covers
    // user indices 0 to 2 and b covers 7 and 8, while the middle block at indices 4 and 5 must
    // keep its values.
    VibratoCurves user{std::vector<double>(10, 150.0), std::vector<double>(10, 7.0)};
    std::vector<double> cachedAmplitude(30, 100.0);
    // Frame 11 is index 1 of the user curves. With no cached amplitude to hide, its amplitude goes
    // back to no edit, while its frequency, cached as 6.0, is still marked NoneValue.
    cachedAmplitude[11] = NoEditValue;
    const VibratoCurves cached{cachedAmplitude, std::vector<double>(30, 6.0)};
    RemoveBlocks(user, 10, {&a, &b}, cached);
    const double E = NoEditValue, N = NoneValue;
    ExpectCurve(user.amplitude, {N, E, N, 150, 150, 150, 150, N, N, 150}, "amplitude");
    ExpectCurve(user.frequency, {N, N, N, 7, 7, 7, 7, N, N, 7}, "frequency");
}

}  // namespace cantelo
