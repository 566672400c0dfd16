// The song editor below the track view: the selected song track's whole editor, the
// view it leaves to the next one, and how the window looks with it.
#include <gtest/gtest.h>

#include "app/songview/EditorStatusTrees.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/processor/SingerProcessor.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace HostTesting;

namespace {

namespace Song = SongEditorCommandIDs;

// The editor shown for the track, once the selection's change message has arrived.
SingerEditor* EditorOfTrack(HostWindow& host, int track) {
    const auto shown = [&host, track] {
        SingerEditor* editor = host.Main().GetSongEditor();
        return editor != nullptr && host.Main().GetEditorPanel()->GetNode() == host.Controller().GetTrackNode(track).get();
    };
    return PumpUntil(shown) ? host.Main().GetSongEditor() : nullptr;
}

int EditModeOf(SingerEditor& editor) { return editor.GetContent().GetControlPanelStatus().GetEditMode(); }
double ZoomOf(SingerEditor& editor) { return editor.GetContent().GetMainPanel().GetHorizontalZoom().getValue(); }

TEST(SongEditorArea, TheNextSongEditorTakesOverTheViewTheLastOneLeft) {
    HostWindow host;
    host.window->setSize(1280, 960);
    ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::SongTrack, -1, {}));  // song tracks 0 and 2
    host.Controller().SetSelected(0, true);
    SingerEditor* first = EditorOfTrack(host, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBounds(), host.Main().GetEditorPanel()->getLocalBounds());
    EXPECT_TRUE(first->GetContent().GetMainPanel().isShowing());
    host.commands.invokeDirectly(Song::EditVolume, false);
    ASSERT_EQ(EditModeOf(*first), ControlPanelStatus::Volume);
    ScaleBar& zoom = first->GetContent().GetMainPanel().GetHorizontalZoom();
    const double zoomed = (zoom.getValue() + zoom.getMaximum()) / 2.0;
    zoom.setValue(zoomed, juce::sendNotificationSync);

    host.Controller().SetSelected(2, true);
    SingerEditor* second = EditorOfTrack(host, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(EditModeOf(*second), ControlPanelStatus::Volume);
    EXPECT_DOUBLE_EQ(ZoomOf(*second), zoomed);

    // The shown track removed: its view is kept, and the next editor takes it over its own.
    host.commands.invokeDirectly(Song::EditPitch, false);
    ASSERT_TRUE(host.Controller().DeleteTrack(2));
    EXPECT_EQ(host.Main().GetSongEditor(), nullptr);
    EXPECT_EQ(EditorStatusTrees::ReadAdjustToolBar(host.Main().GetLastEditorState()).editMode,
              ControlPanelStatus::Pitch);
    host.Controller().SetSelected(0, true);
    first = EditorOfTrack(host, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EditModeOf(*first), ControlPanelStatus::Pitch);
    EXPECT_DOUBLE_EQ(ZoomOf(*first), zoomed);

    // An audio track shows no editor.
    host.Controller().SetSelected(1, true);
    ASSERT_TRUE(PumpUntil([&host] { return host.Main().GetEditorPanel()->GetNode() == nullptr; }));
    EXPECT_EQ(host.Main().GetSongEditor(), nullptr);
}

// The demo song in the song editor below the track view, in both colour modes.
TEST(SongEditorArea, TheDemoSongInTheSongEditorInBothColourModes) {
    FreshHome();
    HostWindow host;
    host.window->setSize(1280, 960);
    ASSERT_TRUE(PumpUntil([&host] { return !host.Main().IsDemoSongPending(); }));
    SingerEditor* editor = EditorOfTrack(host, 0);
    ASSERT_NE(editor, nullptr);
    NoteLabelSequence* notes = host.SongEditorNotes();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isShowing());
    EXPECT_EQ(&editor->GetContent().GetSinger(), host.Controller().GetSingerProcessor(0)->GetSinger());
    EXPECT_GT(host.Main().GetTrackPanel()->getHeight(), 100);
    EXPECT_GE(host.Main().GetEditorPanel()->getHeight(), 400);
    Config& config = Config::GetInstance();
    for (const int mode : {0, 1}) {
        config.SetColorMode(mode);
        host.window->sendLookAndFeelChange();
        Pump(300);
        SaveScreenshot(host.Snapshot(), mode == 0 ? "host_song_editor_dark" : "host_song_editor_light");
    }
    config.SetColorMode(0);
    host.window->sendLookAndFeelChange();
}

}  // namespace

}  // namespace cantelo
