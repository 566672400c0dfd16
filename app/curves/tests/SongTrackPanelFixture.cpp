/*
 * Sets up a short analysed song for tests that drive curve and timing panels with mouse events.
 * The constructor's order matters: notes and tempo go in first, then the engine is prepared, and
 * the voice and the sync come last so that the analysis can use all of it. Panels are added to one
 * window and share the track and the statuses.
 */
#include "app/curves/tests/SongTrackPanelFixture.h"

namespace cantelo {

using namespace SongTrackTesting;

PanelsOnTrack::PanelsOnTrack(const std::function<void(FakeSingerEngine&)>& prepare) : window(1040, 300) {
    auto& notes = track.wrapper.GetScore().noteTrack;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(notes.Add(JapaneseNote(480 + i * 960, 960, kSa), nullptr));
    // 125 BPM: a 10-tick frame of the track is a 5-ms frame of the engine.
    EXPECT_TRUE(track.wrapper.GetScore().tempoTrack->Replace(0, TempoTrack::MakeEvent(0, 125.0), nullptr));
    if (prepare) prepare(*track.engine);
    EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("Curves")));
    EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
    // Empties the history, so the undo descriptions that tests compare hold panel edits alone.
    track.wrapper.GetUndoManager().clearUndoHistory();
    main.visibleStartClock = 0;
    main.visibleEndClock = 10 * track.wrapper.GetFrameCount();
    main.visibleTop = -0.5;
    main.visibleBottom = 0.5;
}

void PanelsOnTrack::Add(juce::Component& panel, int height) {
    panel.setBounds(20, 50, 1000, height);
    window.addAndMakeVisible(panel);
    TestWindow::Pump();
}

std::unique_ptr<AcousticFeaturePanel> PanelsOnTrack::VolumePanel() {
    auto panel = std::make_unique<AcousticFeaturePanel>(track.wrapper, track.wrapper.GetScore(), true, 0.0, control,
                                                        main, FrameParameterDescriptor::Volume());
    Add(*panel);
    panel->LoadMissingValues();
    return panel;
}

}  // namespace cantelo
