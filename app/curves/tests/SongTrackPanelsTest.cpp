/*
 * Checks that mouse gestures on the volume and timing panels reach a song track as one undoable
 * step with the right values. A test builds its own PanelsOnTrack, picks the tool, sends the
 * press, moves and release, and then reads the track back. The flag in GetFrameParameterAt and
 * GetDurationParameters picks the analysed data when true and the current, edited data when false.
 * On these volume panels, 200 pixels high, y 0 is 10 and y 200 is -5, so a pixel is worth 0.075.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/curves/tests/SongTrackPanelFixture.h"
#include "app/curves/tests/TimingPanelFixture.h"

namespace cantelo {

using namespace SongTrackTesting;

TEST(PanelsOnASongTrack, AStrokeIsOneChangeVolumeStepThatUndoes) {
    PanelsOnTrack t;
    ASSERT_GT(t.track.wrapper.GetFrameCount(), 100);
    auto volume = t.VolumePanel();
    AcousticFeaturePanel& panel = *volume;
    t.control.editTool = ControlPanelStatus::Draw;
    // Three held events at y 100 draw a flat line: 10 - 100 * 0.075 = 2.5, the value expected
    // below. The release at the last point ends the stroke, which makes one undo step for all its
    // moves.
    t.Send(panel, {100, 100}, true);
    t.Send(panel, {200, 100}, true);
    t.Send(panel, {300, 100}, true);
    t.Send(panel, {300, 100}, false);
    auto& undo = t.track.wrapper.GetUndoManager();
    EXPECT_EQ(undo.getUndoDescriptions(), juce::StringArray("Change Volume"));
    const int frame = static_cast<int>(panel.XToTick(200.0)) / 10;
    EXPECT_NEAR(t.track.wrapper.GetFrameParameterAt(7, false, frame), 2.5, 1e-6);
    ASSERT_TRUE(undo.undo());
    // A frame without an edit reads NoEditValue, so the undo has to remove the edit and not write
    // the analysed value in its place.
    EXPECT_EQ(t.track.wrapper.GetFrameParameterAt(7, false, frame), curvevalue::NoEditValue);
}

TEST(PanelsOnASongTrack, ABoundaryDragIsOneChangeTimingStep) {
    PanelsOnTrack t;
    std::vector<double> values;
    t.track.wrapper.GetDurationParameters(values, false);
    ASSERT_GE(values.size(), 15u);
    DurationPanel panel(t.track.wrapper, t.track.wrapper.GetScore(), true, 0.0, t.control, t.main);
    t.Add(panel);
    t.control.editTool = ControlPanelStatus::Draw;
    // Index 9 is the end of the second phoneme, at five values a phoneme, so it can be grabbed
    // whether or not state lines are displayed. The hover below has to come before the press.
    const int x = static_cast<int>(std::lround(panel.TickToX(panel.SecondsToTick(values[9]))));
    t.Send(panel, {x, 80}, false);
    ASSERT_TRUE(panel.IsHovering());
    t.Send(panel, {x, 80}, true);
    t.Send(panel, {x - 6, 80}, true);
    t.Send(panel, {x - 6, 80}, false);
    auto& undo = t.track.wrapper.GetUndoManager();
    EXPECT_EQ(undo.getUndoDescriptions(), juce::StringArray("Change Timing"));
    std::vector<double> after;
    t.track.wrapper.GetDurationParameters(after, false);
    ASSERT_EQ(after.size(), values.size());
    EXPECT_LT(after[9], values[9]);
}

namespace {
// The engine's analysed volume: a ramp rising 0.002 a 5-ms frame from -2, ten seconds long.
void AnalysedVolumeRamp(FakeSingerEngine& engine) {
    std::vector<double> ramp(2000);
    // The constant slope makes a slip of one frame show as an error of 0.002, far beyond the 1e-9
    // the tests allow. Frame 300, for example, is -2.0 + 0.6 = -1.4.
    for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = -2.0 + 0.002 * static_cast<double>(k);
    engine.analysedCurves[kVolume] = ramp;
}
}  // namespace

TEST(PanelsOnASongTrack, TheTrackReportsTheEnginesAnalysedCurveOnItsFrames) {
    PanelsOnTrack t(AnalysedVolumeRamp);
    auto volume = t.VolumePanel();
    AcousticFeaturePanel& panel = *volume;
    // Everything visible came with the first load: the next one stops the timer.
    panel.LoadMissingValues();
    const auto& cache = panel.GetCache();
    ASSERT_EQ(static_cast<int>(cache.size()), t.track.wrapper.GetFrameCount());
    for (int frame : {0, 1, 57, 300, static_cast<int>(cache.size()) - 1})
        EXPECT_NEAR(cache[static_cast<size_t>(frame)], -2.0 + 0.002 * frame, 1e-9) << frame;
    EXPECT_FALSE(panel.IsTimerRunning());
}

TEST(PanelsOnASongTrack, AnAltStrokeKeepsOnlyWhatFollowsItsCrossingOfTheAnalysedCurve) {
    PanelsOnTrack t(AnalysedVolumeRamp);
    auto volume = t.VolumePanel();
    AcousticFeaturePanel& panel = *volume;
    t.control.editTool = ControlPanelStatus::Draw;
    const int alt = juce::ModifierKeys::altModifier;
    // From -2.75 at x 100 up to 6.25 at x 300, over an analysed curve near -1.5.
    t.Send(panel, {100, 170}, true, alt);
    EXPECT_TRUE(panel.IsAltDrawMode());
    t.Send(panel, {300, 50}, true, alt);
    t.Send(panel, {300, 50}, false, alt);
    auto& undo = t.track.wrapper.GetUndoManager();
    EXPECT_EQ(undo.getUndoDescriptions(), juce::StringArray("Change Volume"));

    const int m = static_cast<int>(std::floor(panel.XToTick(100.0) / 10.0));
    const int o = static_cast<int>(std::floor(panel.XToTick(300.0) / 10.0));
    int kept = 0;
    // Two frames beyond either end are read as well, to catch edits that spill out of the stroke.
    for (int f = m - 2; f <= o + 2; ++f) {
        const double user = t.track.wrapper.GetFrameParameterAt(kVolume, false, f);
        if (f < m || f > o) {
            EXPECT_EQ(user, curvevalue::NoEditValue) << f;
            continue;
        }
        // The stroke is linear between frames m and o. It starts about 1.25 below the analysed
        // curve and rises 9.0 in all, so roughly its first seventh is dropped.
        const double drawn = -2.75 + (f - m) * 9.0 / (o - m);
        // Below the analysed curve the stroke has not crossed it yet: nothing is kept.
        if (drawn < t.Analysed(kVolume, f)) {
            EXPECT_EQ(user, curvevalue::NoEditValue) << f;
        } else {
            EXPECT_NEAR(user, drawn, 1e-9) << f;
            ++kept;
        }
    }
    // Both branches above must have been taken, or the test would pass without a crossing.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, o - m);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(t.track.wrapper.GetFrameParameterAt(kVolume, false, o), curvevalue::NoEditValue);
}

TEST(PanelsOnASongTrack, AVerticalShiftOverTheAnalysedCurveStopsAtTheMinimum) {
    PanelsOnTrack t(AnalysedVolumeRamp);
    auto volume = t.VolumePanel();
    AcousticFeaturePanel& panel = *volume;
    t.control.editTool = ControlPanelStatus::Selection;
    t.Send(panel, {300, 20}, true);
    t.Send(panel, {400, 20}, true);
    t.Send(panel, {500, 20}, true);
    t.Send(panel, {500, 20}, false);
    const auto [startTick, endTick] = panel.GetOwnRange();
    ASSERT_LT(startTick, endTick);
    const int first = startTick / 10, end = endTick / 10;
    const int y = static_cast<int>(std::lround(panel.ValueToY(t.Analysed(kVolume, (first + end) / 2))));
    const int x = static_cast<int>(std::lround(panel.TickToX((startTick + endTick) / 2.0)));
    t.Send(panel, {x, y}, true);
    t.Send(panel, {x, y + 150}, true);
    t.Send(panel, {x, y + 150}, false);
    EXPECT_EQ(t.track.wrapper.GetUndoManager().getUndoDescriptions(), juce::StringArray("Change Volume"));
    // 150 pixels down would be 11.25, more than the curve has above the minimum of -5. The ramp
    // rises, so the first selected frame is the lowest and limits the shift; the others move by
    // the same amount and the shape is kept. With the first frame at -1.7, the whole selection
    // would move by -3.3.
    const double delta = -5.0 - t.Analysed(kVolume, first);
    for (int f = first; f < end; ++f)
        EXPECT_NEAR(t.track.wrapper.GetFrameParameterAt(kVolume, false, f), t.Analysed(kVolume, f) + delta, 1e-9)
            << f;
    // The end of the range is exclusive: the frame there stays unedited.
    EXPECT_EQ(t.track.wrapper.GetFrameParameterAt(kVolume, false, end), curvevalue::NoEditValue);
}

TEST(PanelsOnASongTrack, AStateBoundaryStopsFiveMillisecondsFromTheTimingTheEngineReports) {
    std::vector<double> timing;
    {
        // The probe track supplies the default times and is gone before the real fixture is built
        // with the altered ones.
        PanelsOnTrack probe;
        probe.track.wrapper.GetDurationParameters(timing, true);
    }
    ASSERT_GE(timing.size(), 15u);
    // The first "s": its second state shortened to 20 ms, the others sharing the rest.
    const double begin = timing[4], end = timing[9];
    timing[5] = begin + 0.03;
    timing[6] = timing[5] + 0.02;
    timing[7] = timing[6] + (end - timing[6]) / 3.0;
    timing[8] = timing[6] + (end - timing[6]) * 2.0 / 3.0;
    PanelsOnTrack t([&timing](FakeSingerEngine& engine) { engine.reportedTiming = timing; });
    std::vector<double> reported;
    t.track.wrapper.GetDurationParameters(reported, true);
    ASSERT_EQ(reported, timing);

    // The setting lives in the shared Config, so it is remembered here and restored at the end.
    // State lines have to be on because indices 5 and 6 are boundaries inside a phoneme.
    const bool stateLinesBefore = Config::GetInstance().GetDisplayStateLine();
    Config::GetInstance().SetDisplayStateLine(true);
    DurationPanel panel(t.track.wrapper, t.track.wrapper.GetScore(), true, 0.0, t.control, t.main);
    t.Add(panel);
    t.control.editTool = ControlPanelStatus::Draw;
    struct Case {
        int index;
        int dx;
        double expected;
    } const cases[] = {{6, -200, timing[5] + 0.005}, {6, 200, timing[7] - 0.005}, {5, -200, timing[4] + 0.005}};
    for (const auto& c : cases) {
        const int x = static_cast<int>(std::lround(panel.TickToX(panel.SecondsToTick(timing[static_cast<size_t>(c.index)]))));
        t.Send(panel, {x, 80}, false);
        ASSERT_TRUE(panel.IsHovering()) << c.index;
        t.Send(panel, {x, 80}, true);
        t.Send(panel, {x + c.dx / 2, 80}, true);
        t.Send(panel, {x + c.dx, 80}, true);
        t.Send(panel, {x + c.dx, 80}, false);
        std::vector<double> after;
        t.track.wrapper.GetDurationParameters(after, false);
        ASSERT_EQ(after.size(), timing.size());
        EXPECT_NEAR(after[static_cast<size_t>(c.index)], c.expected, 1e-9) << c.index << " by " << c.dx;
        for (size_t k = 0; k < after.size(); ++k) {
            if (k == static_cast<size_t>(c.index)) continue;
            EXPECT_NEAR(after[k], timing[k], 1e-9) << k;
        }
        // Undoing returns the track to the reported timing, from which the next case computes its
        // x and its limits.
        ASSERT_TRUE(t.track.wrapper.GetUndoManager().undo());
    }
    Config::GetInstance().SetDisplayStateLine(stateLinesBefore);
}

}  // namespace cantelo
