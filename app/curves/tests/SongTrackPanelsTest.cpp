#include <gtest/gtest.h>

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/curves/tests/TimingPanelFixture.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

using namespace SongTrackTesting;

namespace {
// The panels on a song track of the stand-in engine: a few notes, analysed.
struct PanelsOnTrack {
    PanelsOnTrack() : window(1040, 300) {
        auto& notes = track.wrapper.GetScore().noteTrack;
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(notes.Add(JapaneseNote(480 + i * 960, 960, "さ"), nullptr));
        EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("Curves")));
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        track.wrapper.GetUndoManager().clearUndoHistory();
        main.visibleStartClock = 0;
        main.visibleEndClock = 10 * track.wrapper.GetFrameCount();
        main.visibleTop = -0.5;
        main.visibleBottom = 0.5;
    }
    void Add(juce::Component& panel) {
        panel.setBounds(20, 50, 1000, 200);
        window.addAndMakeVisible(panel);
        TestWindow::Pump();
    }
    void Send(juce::Component& panel, juce::Point<int> p, bool held) {
        SendMouse(window, panel, p, juce::ModifierKeys(held ? juce::ModifierKeys::leftButtonModifier : 0), time);
    }

    TestTrack track;
    ControlPanelStatus control;
    MainPanelStatus main;
    TestWindow window;
    juce::int64 time = juce::Time::currentTimeMillis();
};
}  // namespace

TEST(PanelsOnASongTrack, AStrokeIsOneChangeVolumeStepThatUndoes) {
    PanelsOnTrack t;
    ASSERT_GT(t.track.wrapper.GetFrameCount(), 100);
    AcousticFeaturePanel panel(t.track.wrapper, t.track.wrapper.GetScore(), true, 0.0, t.control, t.main,
                               FrameParameterDescriptor::Volume());
    t.Add(panel);
    t.control.editTool = ControlPanelStatus::Draw;
    t.Send(panel, {100, 100}, true);
    t.Send(panel, {200, 100}, true);
    t.Send(panel, {300, 100}, true);
    t.Send(panel, {300, 100}, false);
    auto& undo = t.track.wrapper.GetUndoManager();
    EXPECT_EQ(undo.getUndoDescriptions(), juce::StringArray("Change Volume"));
    const int frame = static_cast<int>(panel.XToTick(200.0)) / 10;
    EXPECT_NEAR(t.track.wrapper.GetFrameParameterAt(7, false, frame), 2.5, 1e-6);
    ASSERT_TRUE(undo.undo());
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
