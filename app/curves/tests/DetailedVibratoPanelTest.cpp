/*
 * Drives the two-row vibrato view with simulated pointer strokes and checks what reaches the
 * track. The fixture gives a fake engine its analysed curves, lays the panel out so that one pixel
 * across is one frame of 10 clocks, and loads both rows. A test then picks a tool, sends strokes
 * in panel coordinates and reads back the user edits and the undo descriptions. Depth sits in the
 * upper row and rate in the lower, and an edit made on one is expected to carry the other with it.
 */
#include <gtest/gtest.h>

#include "app/curves/DetailedVibratoPanel.h"
#include "app/curves/tests/SongTrackPanelFixture.h"
#include "app/curves/VibratoValues.h"
#include "app/document/Clipboard.h"

namespace cantelo {

using namespace curvevalue;
using namespace SongTrackTesting;

namespace {
constexpr int kFrames = 2000;
// The engine's analysed vibrato: 100 cents, and a rate rising 0.01 Hz a frame from
// 5 Hz with no value over frames 105 to 109.
void AnalysedVibrato(FakeSingerEngine& engine) {
    std::vector<double> rate(kFrames);
    // Frame 104 gets 6.04 Hz and frame 110 gets 6.1, so a value interpolated over the gap lies on
    // the same line and the tests can expect 5.0 + 0.01 * f inside it too.
    for (size_t k = 0; k < rate.size(); ++k) rate[k] = k >= 105 && k < 110 ? NoneValue : 5.0 + 0.01 * static_cast<double>(k);
    engine.analysedCurves[vibrato::kAmplitude] = std::vector<double>(kFrames, 100.0);
    engine.analysedCurves[vibrato::kFrequency] = rate;
}

// The detailed view of a given height over frames 0 .. 999, one frame a pixel.
struct DetailedOnTrack : PanelsOnTrack {
    explicit DetailedOnTrack(int height) : PanelsOnTrack(AnalysedVibrato) {
        main.visibleEndClock = 10000;
        panel = std::make_unique<DetailedVibratoPanel>(track.wrapper, track.wrapper, track.wrapper.GetScore(), true,
                                                       0.0, control, main);
        Add(*panel, height);
        for (int r = 0; r < 2; ++r) {
            panel->GetRow(r).LoadMissingValues();
            panel->GetRow(r).LoadMissingValues();
        }
    }
    double User(int kind, int frame) { return track.wrapper.GetFrameParameterAt(kind, false, frame); }
    juce::StringArray Undo() { return track.wrapper.GetUndoManager().getUndoDescriptions(); }
    // Presses at the first point, repeats that point as a drag, visits the rest and releases at
    // the last, so three points make five events. The list must not be empty, since its first and
    // last points are dereferenced.
    void Stroke(std::initializer_list<juce::Point<int>> points, int extra = 0) {
        auto p = points.begin();
        Send(*panel, *p, true, extra);
        for (; p != points.end(); ++p) Send(*panel, *p, true, extra);
        Send(*panel, *(points.end() - 1), false, extra);
    }
    // Held by pointer, so a test can destroy the panel in the middle of a stroke. As a member of
    // the derived struct it is destroyed before the track, control and main it was given.
    std::unique_ptr<DetailedVibratoPanel> panel;
};
}  // namespace

TEST(DetailedVibratoView, ADrawnRampIsCommittedWithItsRatePartnerAsOneChange) {
    // Rows of 40 pixels: 10 cents a pixel.
    DetailedOnTrack t(84);
    t.control.editTool = ControlPanelStatus::Draw;
    // The row starts at y 1, so y 31 is (41 - 31) * 10 = 100 cents and y 11 is 300: a rise of 10
    // cents a frame.
    t.Stroke({{100, 31}, {110, 21}, {120, 11}});
    EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato"));
    for (int f = 100; f <= 120; ++f) {
        EXPECT_NEAR(t.User(vibrato::kAmplitude, f), 100.0 + 10.0 * (f - 100), 1e-9) << f;
        // The analysed rate, interpolated over its gap.
        EXPECT_NEAR(t.User(vibrato::kFrequency, f), 5.0 + 0.01 * f, 1e-9) << f;
    }
    // The stroke includes its first and last frame and leaves the frames beside them unedited in
    // both curves.
    for (int f : {99, 121}) {
        EXPECT_EQ(t.User(vibrato::kAmplitude, f), NoEditValue) << f;
        EXPECT_EQ(t.User(vibrato::kFrequency, f), NoEditValue) << f;
    }
    ASSERT_TRUE(t.track.wrapper.GetUndoManager().undo());
    EXPECT_EQ(t.User(vibrato::kFrequency, 110), NoEditValue);
}

TEST(DetailedVibratoView, TheEraserRemovesEditsOfBothCurvesAndWithShiftTheVibrato) {
    DetailedOnTrack t(84);
    // Curve 9 is the depth and 10 the rate; both get edits over frames 200 to 299, which contain
    // both strokes below.
    ASSERT_TRUE(t.track.wrapper.ChangeVibrato(9, std::vector<double>(100, 150.0), 200, 10,
                                              std::vector<double>(100, 7.0), 200));
    t.control.editTool = ControlPanelStatus::Eraser;
    // On the rate row.
    t.Stroke({{210, 60}, {230, 60}});
    // With shift the frames get NoneValue, no vibrato at all, where the plain eraser leaves
    // NoEditValue, no user edit.
    t.Stroke({{240, 60}, {250, 60}}, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(t.Undo(), juce::StringArray({"Change Vibrato", "Change Vibrato", "Change Vibrato"}));
    for (int f = 205; f < 255; ++f) {
        // -1.0 stands for a frame outside both strokes, such as 235, where the edits of the setup
        // must survive.
        const double expected = f >= 210 && f <= 230 ? NoEditValue : f >= 240 && f <= 250 ? NoneValue : -1.0;
        if (expected == -1.0) {
            EXPECT_EQ(t.User(vibrato::kAmplitude, f), 150.0) << f;
            EXPECT_EQ(t.User(vibrato::kFrequency, f), 7.0) << f;
        } else {
            EXPECT_EQ(t.User(vibrato::kAmplitude, f), expected) << f;
            EXPECT_EQ(t.User(vibrato::kFrequency, f), expected) << f;
        }
    }
}

TEST(DetailedVibratoView, ASelectedStretchMovedUpTenPixelsRisesByTenFortyNinthsOfTheRange) {
    // 102 pixels: rows of 49.
    DetailedOnTrack t(102);
    ASSERT_TRUE(t.track.wrapper.ChangeVibrato(9, std::vector<double>(10, 350.0), 400, 10,
                                              std::vector<double>(10, 6.0), 400));
    t.control.editTool = ControlPanelStatus::Selection;
    t.Stroke({{300, 5}, {350, 5}, {380, 5}});
    const auto range = t.panel->GetOwnRange();
    // The drag below presses at x 340, clock 3400, which has to lie inside the selection to move
    // it. The 350 cents from clock 4000 on have to stay outside, or they would limit the rise.
    ASSERT_LT(range.first, 3400);
    ASSERT_GT(range.second, 3400);
    EXPECT_LT(range.second, 4000);
    EXPECT_EQ(t.panel->GetRow(1).GetOwnRange(), range);
    // The analysed 100 cents lie at y 1 + 49 - 12.25.
    t.Stroke({{340, 38}, {340, 33}, {340, 28}});
    EXPECT_EQ(t.Undo(), juce::StringArray({"Change Vibrato", "Change Vibrato"}));
    for (int f = range.first / 10; f < range.second / 10; ++f) {
        // A pixel is 400 / 49 = 8.16 cents, so ten pixels lift 100 cents to about 181.6.
        EXPECT_NEAR(t.User(vibrato::kAmplitude, f), 100.0 + 10.0 * 400.0 / 49.0, 1e-9) << f;
        EXPECT_NEAR(t.User(vibrato::kFrequency, f), 5.0 + 0.01 * f, 1e-9) << f;
    }
    EXPECT_EQ(t.User(vibrato::kAmplitude, range.second / 10), NoEditValue);

    // With 350 cents in the range the rise stops where they reach 400.
    t.Stroke({{395, 5}, {410, 5}, {440, 5}});
    const auto second = t.panel->GetOwnRange();
    ASSERT_LE(second.first, 4000);
    // 350 cents lie at y 50 - 42.875 = 7.125, close to the press. Ten pixels would add 81.6 cents,
    // but the highest value has room for 50, so the whole range rises by 50 and the analysed 100
    // cents become 150.
    t.Stroke({{405, 10}, {405, 5}, {405, 0}});
    EXPECT_NEAR(t.User(vibrato::kAmplitude, 405), 400.0, 1e-9);
    EXPECT_NEAR(t.User(vibrato::kAmplitude, second.second / 10 - 1), 150.0, 1e-9);
}

TEST(DetailedVibratoView, ClipboardCommandsCarryBothCurves) {
    DetailedOnTrack t(84);
    ASSERT_TRUE(t.track.wrapper.ChangeVibrato(9, std::vector<double>(10, 250.0), 50, 10,
                                              std::vector<double>(10, 8.0), 50));
    t.control.editTool = ControlPanelStatus::Selection;
    // Alt: the range is not snapped.
    t.Stroke({{50, 2}, {55, 2}, {60, 2}}, juce::ModifierKeys::altModifier);
    ASSERT_EQ(t.panel->GetOwnRange(), std::make_pair(500, 600));
    Clipboard clipboard;
    t.panel->Copy(clipboard);
    EXPECT_TRUE(clipboard.IsClippedSource(DetailedVibratoPanel::kClipboardKind));
    // Paste takes its place in seconds. Clock 3000 is frame 300, so the copied frame 55 lands on
    // 305 and the last one, 59, on 309.
    const double seconds = t.track.wrapper.GetScore().tempoTrack->ClockToSeconds(3000);
    t.panel->Paste(clipboard, seconds);
    EXPECT_EQ(t.User(vibrato::kAmplitude, 305), 250.0);
    EXPECT_EQ(t.User(vibrato::kFrequency, 309), 8.0);
    EXPECT_EQ(t.User(vibrato::kFrequency, 310), NoEditValue);
    t.panel->Delete();
    EXPECT_EQ(t.User(vibrato::kAmplitude, 55), NoEditValue);
    EXPECT_EQ(t.User(vibrato::kFrequency, 55), NoEditValue);
    // The simplified view's clips are not taken.
    Clipboard simplified;
    simplified.Set(9, juce::ValueTree("ClipboardValue"), {{4, {300.0}}, {5, {9.0}}});
    const int steps = t.Undo().size();
    t.panel->Paste(simplified, seconds);
    EXPECT_EQ(t.Undo().size(), steps);
}

TEST(DetailedVibratoView, APressReachesTheViewsListenersAndDestroyingItCommitsAPendingStroke) {
    struct Counter : juce::ChangeListener {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;
    DetailedOnTrack t(84);
    t.panel->addChangeListener(&counter);
    t.control.editTool = ControlPanelStatus::Draw;
    t.Send(*t.panel, {100, 31}, true);
    t.Send(*t.panel, {120, 21}, true);
    // JUCE delivers change messages from the message loop, so the count is read only after pumping
    // it.
    TestWindow::Pump();
    EXPECT_EQ(counter.calls, 1);
    t.panel->removeChangeListener(&counter);
    // The button is still down here, so the stroke has to be committed by the destructor.
    t.panel.reset();
    EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato"));
    // The button comes up over the window.
    t.Send(t.window, {140, 71}, false);
    EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato"));
}

}  // namespace cantelo
