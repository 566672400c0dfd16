// The ruler and the audio lanes of the main window's track view under the mouse and the
// Delete key: loop and position, markers, the grid menu, event drags with snapping, the
// selection deleted in one step and a dropped audio file.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

#include "app/host/tests/TrackViewFixture.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/trackview/AudioEventPanel.h"

namespace cantelo {

using namespace TrackViewTesting;

namespace {

// The play head keeps times in samples.
constexpr double kOneSample = 1.0 / 44100.0;
constexpr double kOneMillisecond = 0.001;

juce::File WriteTake(const juce::String& name) {
    const juce::File file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, ".wav", false);
    juce::WavAudioFormat wav;
    constexpr double rate = 8000.0;
    juce::AudioBuffer<float> samples(1, static_cast<int>(rate));
    for (int i = 0; i < samples.getNumSamples(); ++i)
        samples.setSample(0, i, static_cast<float>(0.5 * std::sin(i * 0.17)));
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, 16, {}, 0));
    if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
    return file;
}

// The default project (Singer1, Audio1) in seconds mode at 100 pixels per second, the
// audio track holding one-second events at 0.537 s and 3 s.
struct EventsWindow : TrackViewWindow {
    EventsWindow() {
        take = WriteTake("take");
        Area().SetGridMode(0);
        Controller().SetLoopRange({0.0, 0.0});
        EXPECT_TRUE(Controller().AddEvent(1, take.getFullPathName(), 0.537));
        EXPECT_TRUE(Controller().AddEvent(1, take.getFullPathName(), 3.0));
        Settle(200);
    }
    ~EventsWindow() { take.deleteFile(); }

    TimeAxisComponent& Ruler() { return Area().GetTimeAxis(); }
    AudioEventPanel& Lane() { return *dynamic_cast<AudioEventPanel*>(Area().GetContent().GetLane(1)); }
    AudioEventContent& Event(int index) { return *Lane().GetEvent(index); }
    double OffsetOf(int event) {
        AudioEventInfo info;
        EXPECT_TRUE(Controller().GetEventInfo(1, event, info));
        return info.offset;
    }
    void Click(juce::Component& target, juce::Point<float> at, juce::ModifierKeys keys = {}) {
        Press(target, at, juce::ModifierKeys::leftButtonModifier, keys);
        Release(target, at);
    }
    int UndoSteps() { return Controller().GetUndoManager().getUndoDescriptions().size(); }

    juce::File take;
};

TEST(TrackViewEvents, RulerClicksAndDragsSetThePositionAndTheLoop) {
    EventsWindow host;
    // A click in the top strip: an empty loop at the snapped time, the position unsnapped.
    host.Click(host.Ruler(), {153.0f, 2.0f});
    EXPECT_NEAR(host.Controller().GetLoopRange().getStart(), 1.5, kOneSample);
    EXPECT_NEAR(host.Controller().GetLoopRange().getEnd(), 1.5, kOneSample);
    EXPECT_NEAR(host.Controller().GetPlayPosition(), 1.53, kOneSample);

    // Right to left in the strip: from the snapped end of the drag to the press point.
    host.Press(host.Ruler(), {347.0f, 3.0f});
    host.Drag(host.Ruler(), {250.0f, 3.0f});
    host.Drag(host.Ruler(), {153.0f, 3.0f});
    host.Release(host.Ruler(), {153.0f, 3.0f});
    EXPECT_NEAR(host.Controller().GetLoopRange().getStart(), 1.5, kOneSample);
    EXPECT_NEAR(host.Controller().GetLoopRange().getEnd(), 3.47, kOneSample);

    // The markers drag the boundaries onto the grid.
    TrackViewWindow::Settle();
    host.Press(host.Ruler().GetStartMarker(), {2.0f, 2.0f});
    host.Drag(host.Ruler(), {100.0f, 2.0f});
    host.Drag(host.Ruler(), {57.0f, 2.0f});
    host.Release(host.Ruler(), {57.0f, 2.0f});
    EXPECT_NEAR(host.Controller().GetLoopRange().getStart(), 0.6, kOneSample);
    host.Press(host.Ruler().GetEndMarker(), {8.0f, 2.0f});
    host.Drag(host.Ruler(), {380.0f, 2.0f});
    host.Drag(host.Ruler(), {412.0f, 2.0f});
    host.Release(host.Ruler(), {412.0f, 2.0f});
    EXPECT_NEAR(host.Controller().GetLoopRange().getEnd(), 4.1, kOneSample);

    // Below the strip a drag scrubs, unsnapped, and the loop stays.
    host.Press(host.Ruler(), {500.0f, 20.0f});
    host.Drag(host.Ruler(), {611.0f, 20.0f});
    EXPECT_NEAR(host.Controller().GetPlayPosition(), 6.11, kOneSample);
    host.Release(host.Ruler(), {611.0f, 20.0f});
    EXPECT_NEAR(host.Controller().GetLoopRange().getStart(), 0.6, kOneSample);
}

TEST(TrackViewEvents, TheRulersMenuSwitchesSecondsAndBars) {
    EventsWindow host;
    host.TakeFocus();
    host.RightClick(host.Ruler(), {400.0f, 20.0f});
    ASSERT_TRUE(TrackViewWindow::ChooseMenuItem(2));
    EXPECT_TRUE(host.Area().IsBarsMode());
    host.RightClick(host.Ruler(), {400.0f, 20.0f});
    ASSERT_TRUE(TrackViewWindow::ChooseMenuItem(1));
    EXPECT_EQ(host.Area().GetGridMode(), 0);
}

TEST(TrackViewEvents, AnEventDraggedOneSecondRightLandsOnATenthOfASecond) {
    EventsWindow host;
    const int steps = host.UndoSteps();
    host.Press(host.Event(0), {20.0f, 20.0f});
    host.Drag(host.Event(0), {50.0f, 20.0f});
    host.Drag(host.Event(0), {90.0f, 20.0f});
    host.Drag(host.Event(0), {120.0f, 20.0f});
    TrackViewWindow::Settle();
    host.Release(host.Event(0), {120.0f, 20.0f});
    TrackViewWindow::Settle(200);
    EXPECT_NEAR(host.OffsetOf(0), 1.5, kOneMillisecond);
    EXPECT_NEAR(host.OffsetOf(1), 3.0, kOneMillisecond);
    EXPECT_EQ(host.UndoSteps(), steps + 1);
    EXPECT_EQ(host.Controller().GetUndoManager().getUndoDescription(), "Move Audio File");
    // The lane was made again and shows the event at its new place.
    EXPECT_EQ(host.Event(0).getX(), 150);
}

TEST(TrackViewEvents, CtrlKeepsTheOtherEventsSelectedAndDeleteRemovesThemInOneStep) {
    EventsWindow host;
    host.TakeFocus();
    host.Click(host.Event(0), {10.0f, 10.0f});
    host.Click(host.Event(1), {10.0f, 10.0f}, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE(host.Event(0).IsSelected());
    EXPECT_TRUE(host.Event(1).IsSelected());
    host.Click(host.Event(1), {10.0f, 10.0f});
    EXPECT_FALSE(host.Event(0).IsSelected());
    host.Click(host.Event(0), {10.0f, 10.0f}, juce::ModifierKeys::ctrlModifier);

    // Delete takes both in one step (the editor area below does not have the keys).
    ASSERT_FALSE(host.Main().IsEditorActive());
    const int steps = host.UndoSteps();
    host.commands.invokeDirectly(juce::StandardApplicationCommandIDs::del, false);
    TrackViewWindow::Settle(200);
    EXPECT_EQ(host.Controller().GetEventCount(1), 0);
    EXPECT_EQ(host.UndoSteps(), steps + 1);
    EXPECT_EQ(host.Controller().GetUndoManager().getUndoDescription(), "Delete Audio File");
    EXPECT_EQ(host.Lane().GetEventCount(), 0);
    ASSERT_TRUE(host.Controller().GetUndoManager().undo());
    TrackViewWindow::Settle(200);
    EXPECT_EQ(host.Lane().GetEventCount(), 2);
}

TEST(TrackViewEvents, ADroppedWavFileAddsAnAudioTrack) {
    EventsWindow host;
    const juce::File dropped = WriteTake("dropped");
    auto& content = host.Area().GetContent();
    ASSERT_TRUE(content.isInterestedInFileDrag({dropped.getFullPathName()}));
    content.fileDragEnter({dropped.getFullPathName()}, 300, 40);
    content.filesDropped({dropped.getFullPathName()}, 300, 40);
    TrackViewWindow::Settle(200);
    ASSERT_EQ(host.Controller().GetTrackCount(), 3);
    TrackInfo info;
    ASSERT_TRUE(host.Controller().GetTrackInfo(2, info));
    EXPECT_EQ(info.type, ITrackControl::AudioTrack);
    EXPECT_EQ(host.Controller().GetEventCount(2), 1);
    EXPECT_EQ(host.List().GetNumHeaders(), 3);
    EXPECT_EQ(content.GetLaneCount(), 3);
    dropped.deleteFile();
}

}  // namespace

}  // namespace cantelo
