#include <gtest/gtest.h>

#include <algorithm>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveValues.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoPanel.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/tests/RollSong.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

using Content = SingerPluginContent;

// The piano roll's test song sung by the tiny test voice on the engine's own singer.
SongEditorTrack MakeTinyVoiceSongTrack(bool& loaded) {
    auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr);
    singer->GetScore().SetChangeNotificationsEnabled(true);
    FillWithRollSong(singer->GetScore());
    const juce::ValueTree voice = SongTrackTesting::TinyVoice();
    loaded = singer->LoadVoice(voice.createCopy());
    singer->GetUndoManager().clearUndoHistory();
    SongEditorTrack track;
    track.catalogue = std::make_unique<VoiceCatalogue>();
    track.catalogue->speakers.push_back(StandInSpeaker(voice));
    track.processor = std::make_unique<SingerProcessor>(*track.catalogue, singer, juce::ValueTree(), nullptr, nullptr);
    return track;
}

// Whether the curve panel holds analysed values for everything it shows.
bool CurveLoaded(AcousticFeaturePanel& panel, int visibleEndClock) {
    panel.LoadMissingValues();
    const auto& cache = panel.GetCache();
    const auto end = static_cast<std::ptrdiff_t>(visibleEndClock / 10);
    return static_cast<std::ptrdiff_t>(cache.size()) >= end &&
           std::none_of(cache.begin(), cache.begin() + end, [](double v) { return v == curvevalue::NotLoadedValue; });
}

// The caret of a text field: a child of the field's own, somewhere within it.
juce::Component* CaretOf(juce::Component& component) {
    if (dynamic_cast<juce::CaretComponent*>(&component) != nullptr) return &component;
    for (auto* child : component.getChildren())
        if (auto* caret = CaretOf(*child)) return caret;
    return nullptr;
}

// The lyric field has the keyboard focus and its caret blinks: the editor snapshot at the
// moment the caret is shown, as it shows the focused field.
juce::Image SnapshotWithCaretShown(SongEditorWindow& window) {
    juce::Component* caret = CaretOf(window.Content().GetLyricEditor().GetLyricField());
    EXPECT_NE(caret, nullptr);
    if (caret != nullptr) EXPECT_TRUE(window.PumpUntil([caret] { return caret->isVisible(); }));
    return window.Snapshot();
}

}  // namespace

TEST(SongEditorScreenshots, NoteModeWithEverythingShownAndPitchWithVolumeAndVibrato) {
    for (const bool dark : {true, false}) {
        bool loaded = false;
        SongEditorWindow window(MakeTinyVoiceSongTrack(loaded), 1600, 900 + SongEditorWindow::kStatusBarHeight, dark);
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil(
            [&] { return !window.Track().IsVoiceCheckRunning() && window.Track().HasVoiceAndAnalyzer(); }));
        Content& content = window.Content();
        ASSERT_EQ(content.getBounds(), juce::Rectangle<int>(0, 0, 1600, 900));
        for (int button = 0; button < Content::kNumPanelButtons; ++button)
            content.GetPanelButton(button).setToggleState(true, juce::sendNotificationSync);
        NoteLabelSequence& notes = content.GetMainPanel().GetNoteArea();
        for (const int index : {12, 13, 14}) notes.SetNoteSelected(index, true);
        notes.GetSelection().NotifyListeners();
        window.Pump(200);
        EXPECT_NE(content.GetPropertyPanel().GetContent(), nullptr);
        const juce::String mode = dark ? "dark" : "light";
        EXPECT_TRUE(SaveScreenshot(SnapshotWithCaretShown(window), "song_editor_note_" + mode));

        notes.DeselectAll();
        auto& control = content.GetControlPanelStatus();
        control.SetEditMode(ControlPanelStatus::Pitch);
        control.ShowPanel(ControlPanelStatus::Volume, true);
        control.ShowPanel(ControlPanelStatus::Vibrato, true);
        MainPanel& panel = content.GetMainPanel();
        const int end = panel.GetStatus().visibleEndClock;
        // The vibrato view draws its pitch line over the frames it has fetched so far, and
        // its timer runs until it has them all and has laid its blocks out.
        EXPECT_TRUE(SongTrackTesting::PumpMessagesUntil([&] {
            return CurveLoaded(panel.GetPitchPanel(), end) && CurveLoaded(panel.GetVolumePanel(), end) &&
                   !panel.GetVibratoPanel().GetSimplifiedView().IsTimerRunning();
        }));
        window.Pump(200);
        EXPECT_TRUE(SaveScreenshot(SnapshotWithCaretShown(window), "song_editor_pitch_" + mode));
    }
}

}  // namespace cantelo
