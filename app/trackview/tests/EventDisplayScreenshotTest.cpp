// Pictures of the event display in both colour modes: song lanes with their notes,
// audio lanes with waveforms, a selected track and event, a loop and the cursor.
#include "app/document/NoteTrack.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/trackview/AudioEventPanel.h"
#include "app/trackview/tests/TrackViewFixture.h"

namespace cantelo {

namespace {

// The parameter picks the colour mode: true is dark, false is light.
class EventDisplayPictures : public TrackViewFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Replaces the fixture's own setup without calling it, since the window takes the colour mode
    // in its constructor and the area is then placed in that window.
    void SetUp() override {
        window = std::make_unique<TestWindow>(kAreaWidth, kAreaHeight, GetParam());
        area = std::make_unique<EventDisplayArea>(engine.controller, engine.controller, commands);
        area->SetTrackHeight(60.0);
        window->addAndMakeVisible(*area);
        area->setBounds(0, 0, kAreaWidth, kAreaHeight);
    }
    // Forty notes, one every 480 ticks, last 10 s at 120 beats per minute. Pitches run from 55 to
    // 78; with a shift of 5, note 1 gets 55 + 12 = 67.
    std::vector<juce::ValueTree> Melody(int shift) {
        std::vector<juce::ValueTree> notes;
        for (int i = 0; i < 40; ++i)
            notes.push_back(NoteTrack::MakeEvent(i * 480, 400, SongTrackTesting::kSa, 55 + (i * 7 + shift) % 24, 0, 3,
                                                 false, false, false, 1, false));
        return notes;
    }
};

// The tracks end up as song, audio, song, audio, so indices 1 and 3 below are the audio lanes.
TEST_P(EventDisplayPictures, LanesLoopAndCursor) {
    const juce::File take = MakeAudioFile(4.0);
    engine.AddStandInSongTrack(Melody(0), {"Lead"});
    ASSERT_TRUE(engine.controller.AddTrack(ITrackControl::AudioTrack, -1, take.getFullPathName()));
    ASSERT_TRUE(engine.controller.AddEvent(1, take.getFullPathName(), 5.0));
    engine.AddStandInSongTrack(Melody(5), {"Harmony"});
    ASSERT_TRUE(engine.controller.AddTrack(ITrackControl::AudioTrack, -1, take.getFullPathName()));
    ASSERT_TRUE(engine.controller.MoveEvents(3, {0}, 3, 2.5));
    // All three waveforms must be loaded, or the picture would depend on how fast the machine is.
    ASSERT_TRUE(TestWindow::PumpUntil([&] {
        return engine.controller.IsEventThumbnailReady(1, 0) && engine.controller.IsEventThumbnailReady(1, 1) &&
               engine.controller.IsEventThumbnailReady(3, 0);
    }));
    engine.controller.SetLoopRange({2.0, 4.0});
    // This builds the lanes, so it has to come before GetLane is used; the later refresh shows the
    // track selection without building them again.
    area->Refresh(true);
    engine.controller.SetSelected(1, true);
    area->Refresh(false);
    // Event 0 came with the track and event 1 from AddEvent. The cast holds because track 1 is an
    // audio track.
    dynamic_cast<AudioEventPanel*>(Content().GetLane(1))->GetEvent(1)->SetSelected(true);
    area->SetPlayPosition(3.2);
    area->GetTimeAxis().UpdateLoopMarkers();
    TestWindow::Pump(300);
    const juce::String mode = GetParam() ? "dark" : "light";
    EXPECT_TRUE(SaveScreenshot(window->Snapshot(), "event_display_bars_" + mode));
    // Only the grid changes for the second picture, so the two can be compared directly.
    area->SetGridMode(GridMode::Seconds);
    TestWindow::Pump();
    EXPECT_TRUE(SaveScreenshot(window->Snapshot(), "event_display_seconds_" + mode));
}

// The mode is part of each file name, so the two runs do not overwrite each other's pictures.
INSTANTIATE_TEST_SUITE_P(ColourModes, EventDisplayPictures, ::testing::Values(true, false));

}  // namespace

}  // namespace cantelo
