/*
 * Invokes song editor commands on a complete main panel and tells which part took them by what
 * changes in the score, the zoom and the clipboard. Each test builds its own MainPanelFixture,
 * sets up edit mode, selection and active state, and then calls Invoke, which runs the command and
 * pumps messages before anything is read. Clipboard commands also depend on where the last press
 * was, which Activate sets. The remaining tests cover what undo does to caches and listeners,
 * which right clicks open a menu, and how the zoom is stored and restored.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/curves/AcousticFeaturePanel.h"
#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/songview/tests/MainPanelFixture.h"
#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;

// Counts the calls and ignores the range, so a notification shows even when the range did not
// change.
class RangeCounter : public MainPanelStatus::CollectiveSelectedRangeListener {
public:
    void CollectiveSelectedRangeChanged(int, int) override { ++calls; }
    int calls = 0;
};

// Numbers come in track order, so one comparison shows both a moved note and a deleted one. Step 0
// in octave 5 gives 0 + 12 * 5 = 60.
std::vector<int> NoteNumbers(Score& score) {
    std::vector<int> numbers;
    for (int i = 0; i < score.noteTrack.GetNumEvents(); ++i) {
        const auto note = score.noteTrack.GetEvent(i);
        numbers.push_back(static_cast<int>(note[ScoreIds::PitchStep]) +
                          12 * static_cast<int>(note[ScoreIds::PitchOctave]));
    }
    return numbers;
}

// The song editor counts as the active part of the window: the last press was in it.
void Activate(MainPanelFixture& f) {
    // The last pixel of the default 1600 by 900 window; a fixture of another size needs another
    // point. The press must leave the note selection alone, because a test below selects a note,
    // calls this and then deletes that note.
    f.window.MouseDown(f.controller, {1599, 899});
    f.window.MouseUp(f.controller, {1599, 899});
}

}  // namespace

TEST(MainPanelCommands, RoutedByModeToolAndPlayState) {
    struct Case {
        const char* what;
        int mode;
        bool recording;
        int command;
        std::vector<int> numbers;  // after the command
        double zoom;
    };
    // The first four notes of the melody that LoadSong writes.
    const std::vector<int> start{60, 62, 64, 65};
    // A row where the command is refused expects the starting notes and a zoom of 5.0. One zoom
    // command moves the zoom by 1, to 6.0 or 4.0.
    const Case cases[] = {
        {"move up in note mode", -1, false, Id::MoveUp, {61, 62, 64, 65}, 5.0},
        {"move up an octave", -1, false, Id::MoveUpAnOctave, {72, 62, 64, 65}, 5.0},
        {"recording locks moves", -1, true, Id::MoveUp, start, 5.0},
        {"recording locks delete", -1, true, Id::Delete, start, 5.0},
        {"recording still zooms", -1, true, Id::ZoomInHorizontal, start, 6.0},
        {"delete in note mode", -1, false, Id::Delete, {62, 64, 65}, 5.0},
        {"moves belong to the note area only", 7, false, Id::MoveUp, start, 5.0},
        {"zoom in volume mode", 7, false, Id::ZoomOutHorizontal, start, 4.0},
    };
    for (const auto& c : cases) {
        MainPanelFixture f;
        f.LoadSong(4);
        Activate(f);
        // Only the first note is selected, so a move that is carried out changes 60 alone: to 61
        // by a step, to 72 by an octave.
        f.panel->GetNoteArea().SetNoteSelected(0, true);
        f.Control().SetEditMode(c.mode);
        if (c.recording) f.pluginStatus.StartRecording();
        f.Invoke(c.command);
        EXPECT_EQ(NoteNumbers(f.GetScore()), c.numbers) << c.what;
        EXPECT_DOUBLE_EQ(f.panel->GetHorizontalZoom().getValue(), c.zoom) << c.what;
    }
}

TEST(MainPanelCommands, AModeWithoutAPanelIgnoresEverything) {
    // The status never takes a mode without a panel; the panel's own guard is reached
    // through the target lookup, which finds nothing for such a mode.
    MainPanelFixture f;
    for (const int mode : {0, 2, 3, 10, 11, 13}) EXPECT_EQ(f.panel->GetModePanel(mode), nullptr) << mode;
    for (const int mode : {-1, 1, 6, 7, 8, 9, 12}) EXPECT_NE(f.panel->GetModePanel(mode), nullptr) << mode;
}

TEST(MainPanelCommands, OctaveUpIsRefusedAtNote92) {
    MainPanelFixture f;
    ASSERT_TRUE(f.GetScore().noteTrack.Add(NoteTrack::MakeEvent(480, 480, "a", 92, 0, 3, false, false, false, 1, false),
                                           nullptr));
    MainPanelFixture::Settle();
    f.panel->GetNoteArea().SetNoteSelected(0, true);
    // 92 + 12 would be 104. The move is refused outright and not cut short at a limit, so the note
    // stays at 92, and the octave down then gives 80.
    f.Invoke(Id::MoveUpAnOctave);
    EXPECT_EQ(NoteNumbers(f.GetScore()), std::vector<int>{92});
    f.Invoke(Id::MoveDownAnOctave);
    EXPECT_EQ(NoteNumbers(f.GetScore()), std::vector<int>{80});
}

TEST(MainPanelCommands, PasteGoesByTheClipboardsSource) {
    MainPanelFixture f;
    f.LoadSong(4);
    Activate(f);
    // All holders of this pointer share one Clipboard, so what the panel copies can be inspected
    // here.
    juce::SharedResourcePointer<Clipboard> clipboard;
    // A copied time signature (kind 12) goes to the mark lanes, whatever the edit mode.
    auto& strip = f.panel->GetMarkPanel();
    auto& beatLane = strip.GetLane(1);
    beatLane.SelectAll();
    // Stops the test if nothing is selected, as the copy would then have nothing to take.
    ASSERT_TRUE(strip.HasSelection());
    f.Invoke(Id::Copy);
    ASSERT_TRUE(clipboard->IsClippedSource(12));
    const int beats = f.GetScore().timeSignatureTrack->GetNumEvents();
    // With the selection gone and the edit mode on volume, only the clipboard's source can lead
    // the paste to the mark lanes.
    strip.ClearSelection();
    f.Control().SetEditMode(ControlPanelStatus::Volume);
    f.pluginStatus.SetPosition(3.0);
    f.panel->UpdateScrollPosition(false);
    f.Invoke(Id::Paste);
    EXPECT_EQ(f.GetScore().timeSignatureTrack->GetNumEvents(), beats + 1);

    // Notes with their adjustments (bulk selection) go to the overlay.
    f.Control().editTool = ControlPanelStatus::BulkSelection;
    // The range spans the first two notes, which run from tick 480 to 960 and from 960 to 1440;
    // hence the two extra notes after the paste.
    f.panel->GetStatus().SetCollectiveSelectedRange(480, 1440);
    f.Invoke(Id::Copy);
    ASSERT_TRUE(clipboard->IsClippedSource(21));
    f.Invoke(Id::DeselectAll);
    EXPECT_FALSE(f.panel->GetStatus().HasCollectiveSelectedRange());
    const int notes = f.GetScore().noteTrack.GetNumEvents();
    // At 120 beats a minute 10 seconds are 20 beats, or 19200 ticks at 960 a beat, far beyond the
    // last note's end at 2400.
    f.pluginStatus.SetPosition(10.0);
    f.panel->UpdateScrollPosition(false);
    f.Invoke(Id::Paste);
    EXPECT_EQ(f.GetScore().noteTrack.GetNumEvents(), notes + 2);
}

TEST(MainPanelCommands, ClipboardCommandsWaitForTheEditorToBeActive) {
    MainPanelFixture f;
    f.LoadSong(2);
    juce::Component elsewhere;
    f.window.addAndMakeVisible(elsewhere);
    elsewhere.setBounds(0, 0, 10, 10);
    // The controller fills the window, so this component must be in front of it for the press to
    // land here.
    elsewhere.toFront(false);
    elsewhere.setWantsKeyboardFocus(true);
    f.window.MouseDown(elsewhere);
    f.window.MouseUp(elsewhere);
    elsewhere.grabKeyboardFocus();
    // The note is selected, so the delete that follows does nothing only because the last press
    // was outside the editor.
    f.panel->GetNoteArea().SetNoteSelected(0, true);
    f.Invoke(Id::Delete);
    EXPECT_EQ(f.GetScore().noteTrack.GetNumEvents(), 2);
    Activate(f);
    f.Invoke(Id::Delete);
    EXPECT_EQ(f.GetScore().noteTrack.GetNumEvents(), 1);
}

TEST(MainPanelCommands, UndoResetsCachesAndTellsBulkListenersOnlyWhenSet) {
    MainPanelFixture f;
    f.LoadSong(4);
    f.Control().SetEditMode(ControlPanelStatus::Volume);
    auto& volume = f.panel->GetVolumePanel();
    volume.LoadMissingValues();
    ASSERT_FALSE(volume.GetCache().empty());
    // Taken once the cache is full, so any higher count later means that values were fetched
    // again.
    const int fetches = f.singer.analysedFetches;
    RangeCounter counter;
    f.panel->GetStatus().addListener(&counter);

    // LoadSong leaves the undo history empty, so the undo below takes back this edit.
    ASSERT_TRUE(f.singer.ChangeFrameParameters(7, {-3.0, -3.0, -3.0}, 100));
    f.singer.GetUndoManager().undo();
    MainPanelFixture::Settle();
    EXPECT_EQ(counter.calls, 0);
    volume.LoadMissingValues();
    EXPECT_GT(f.singer.analysedFetches, fetches);  // the cache was dropped and reloaded

    f.panel->GetStatus().SetCollectiveSelectedRange(0, 960);
    // Reset after the range is set, so that a call caused by setting it is not counted as the
    // redo's.
    counter.calls = 0;
    f.singer.GetUndoManager().redo();
    MainPanelFixture::Settle();
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FALSE(f.panel->GetStatus().HasCollectiveSelectedRange());
    // The counter is destroyed before the fixture, so it must not stay registered with the panel's
    // status.
    f.panel->GetStatus().removeListener(&counter);
}

TEST(MainPanelCommands, RightClickOnNotesOrLanesOpensNoMainPanelMenu) {
    MainPanelFixture f;
    f.LoadSong(2);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    auto& p = *f.panel;
    struct Case {
        const char* what;
        int mode;
        juce::Component* target;
        int menus;
    };
    const Case cases[] = {
        {"mark lane", -1, &p.GetMarkPanel().GetLane(0), 0},
        {"note area", -1, &p.GetNoteArea(), 0},
        {"volume panel", 7, &p.GetVolumePanel(), 1},
    };
    for (const auto& c : cases) {
        f.Control().SetEditMode(c.mode);
        // The count runs on from case to case, so each case compares with its own start.
        const int before = p.GetContextMenuCount();
        // The event enters through the window's peer, so JUCE itself finds the component under the
        // point.
        const auto inPeer = f.window.getLocalPoint(c.target, c.target->getLocalBounds().getCentre()).toFloat();
        // The shared modifier state is set to match the event and cleared before the release,
        // which leaves no button held for the next case.
        juce::ModifierKeys::currentModifiers = right;
        f.window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, right, 0.0f, 0.0f,
                                             f.time += 20);
        juce::ModifierKeys::currentModifiers = {};
        f.window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, {}, 0.0f, 0.0f,
                                             f.time += 20);
        MainPanelFixture::Settle();
        EXPECT_EQ(p.GetContextMenuCount() - before, c.menus) << c.what;
        // A menu left open could take the next case's press.
        juce::PopupMenu::dismissAllActiveMenus();
        MainPanelFixture::Settle();
    }
}

TEST(MainPanelStatusTree, StoreTwiceAndRestoreAnOldZoom) {
    MainPanelFixture f;
    juce::ValueTree editor("SongEditorStatus");
    f.panel->GetHorizontalZoom().setValue(8.0, juce::sendNotificationSync);
    // Storing twice must reuse the one child and not append a second.
    f.panel->StoreStatus(editor);
    f.panel->StoreStatus(editor);
    ASSERT_EQ(editor.getNumChildren(), 1);
    EXPECT_FALSE(editor.getChild(0).hasProperty("ScaleX"));
    EXPECT_EQ(static_cast<double>(editor.getChild(0)["ScaleX_V2"]), 8.0);

    juce::ValueTree old("SongEditorStatus"), child("MainPanelStatus");
    // An old ScaleX is converted and not taken as it stands: 0.25 has to come back as a zoom of
    // 4.0, which also differs from the 8.0 set above.
    child.setProperty("ScaleX", 0.25, nullptr);
    old.appendChild(child, nullptr);
    f.panel->RestoreStatus(old);
    EXPECT_DOUBLE_EQ(f.panel->GetHorizontalZoom().getValue(), 4.0);
}

}  // namespace cantelo
