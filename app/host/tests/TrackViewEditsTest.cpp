/*
 * Drives the track view of the main window with simulated mouse, menu and key input, then checks
 * the outcome in the track list, the undo history, the headers and the status bar. Each test
 * builds its own TrackViewWindow, which starts with the tracks Singer1 and Audio1. Edits reach the
 * view through messages, so a Settle or PumpUntil stands between an action and the checks that
 * depend on it. Headers and lanes are made again after changes such as a cleared history, so
 * references to them are taken after that wait or fetched anew. The freeze tests also work on the
 * folders that the shared Config names.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/host/DemoContent.h"
#include "app/processor/SingerProcessor.h"
#include "app/host/tests/TrackViewFixture.h"
#include "app/hostaudio/ITrackControl.h"

namespace cantelo {

using namespace TrackViewTesting;

namespace {

// Counts the steps that can still be undone, so an undo lowers the number again. Tests either
// clear the history first or compare with an earlier count.
int UndoSteps(TrackViewWindow& host) { return host.Controller().GetUndoManager().getUndoDescriptions().size(); }

// Reads the names from the controller in track order, not from the headers, so a comparison checks
// the order of the tracks as well as their names.
juce::StringArray TrackNames(TrackViewWindow& host) {
    juce::StringArray names;
    for (int i = 0; i < host.Controller().GetTrackCount(); ++i) {
        TrackInfo info;
        host.Controller().GetTrackInfo(i, info);
        names.add(info.name);
    }
    return names;
}

int TrackType(TrackViewWindow& host, int index) {
    TrackInfo info;
    host.Controller().GetTrackInfo(index, info);
    return info.type;
}

// The point is in the button's own coordinates. Press and release fall on the same spot, so this
// is a click and not a drag, and it leaves the add menu open for ChooseMenuItem.
void ClickPlusButton(TrackViewWindow& host) {
    juce::Component& plus = host.View().GetTrackList().GetPlusButton();
    const juce::Point<float> centre = plus.getLocalBounds().getCentre().toFloat();
    host.Press(plus, centre);
    host.Release(plus, centre);
}

TEST(TrackViewEdits, MenusAddDuplicateAndRemoveTracksOneUndoStepEach) {
    TrackViewWindow host;
    host.TakeFocus();
    host.Controller().GetUndoManager().clearUndoHistory();
    TrackViewWindow::Settle();
    ASSERT_EQ(TrackNames(host), juce::StringArray({"Singer1", "Audio1"}));

    // One menu action and the state it must leave: open brings up the menu, item is the ID chosen
    // from it, and names is the whole track list afterwards. The track at checkedIndex must then
    // have the type selectedType, 0 in the song track rows and 2 in the audio track rows.
    struct Step {
        const char* what;
        std::function<void()> open;
        int item;
        juce::StringArray names;
        int selectedType;  // of the track the step checks
        int checkedIndex;
    };
    // The steps build on one another, so a header index counts in the list the row before has
    // left. Header 3 in the duplicate row is Audio1 in Audio3, Singer1, Singer3, Audio1, and its
    // copy lands at 4. Removing header 2 takes out Singer3, so the check at index 2 then finds
    // Audio1, which moved up into its place. Inserting or reordering a row changes the indices and
    // names of the rows after it.
    const Step steps[] = {
        {"plus: Add Song Track", [&] { ClickPlusButton(host); }, 1, {"Singer1", "Audio1", "Singer2"}, 0, 2},
        {"plus: Add Audio Track", [&] { ClickPlusButton(host); }, 2, {"Singer1", "Audio1", "Singer2", "Audio2"}, 2, 3},
        {"header: Add Song Track before it", [&] { host.RightClick(host.Header(1), {200.0f, 10.0f}); }, 1,
         {"Singer1", "Singer3", "Audio1", "Singer2", "Audio2"}, 0, 1},
        {"header: Add Audio Track before it", [&] { host.RightClick(host.Header(0), {200.0f, 10.0f}); }, 2,
         {"Audio3", "Singer1", "Singer3", "Audio1", "Singer2", "Audio2"}, 2, 0},
        {"header: Duplicate Track", [&] { host.RightClick(host.Header(3), {200.0f, 10.0f}); }, 3,
         {"Audio3", "Singer1", "Singer3", "Audio1", "Audio1_copy", "Singer2", "Audio2"}, 2, 4},
        {"header: Remove Track", [&] { host.RightClick(host.Header(2), {200.0f, 10.0f}); }, 4,
         {"Audio3", "Singer1", "Audio1", "Audio1_copy", "Singer2", "Audio2"}, 2, 2},
    };
    int stepsBefore = UndoSteps(host);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.open();
        ASSERT_TRUE(TrackViewWindow::ChooseMenuItem(step.item));
        TrackViewWindow::Settle(200);
        EXPECT_EQ(TrackNames(host), step.names);
        EXPECT_EQ(TrackType(host, step.checkedIndex), step.selectedType);
        // Compared with the count before this step, so an action that recorded two steps, or none,
        // fails in its own row.
        EXPECT_EQ(UndoSteps(host), stepsBefore + 1);
        EXPECT_EQ(host.List().GetNumHeaders(), step.names.size()) << "headers made again";
        stepsBefore = UndoSteps(host);
    }
    // Each step comes back by one undo.
    for (int i = static_cast<int>(std::size(steps)) - 1; i >= 0; --i) {
        // Undoing row i must give the names of row i - 1, and undoing row 0 the two tracks of the
        // start. With six rows the first undo takes back the removal, and Singer3 is at index 2
        // again.
        ASSERT_TRUE(host.Controller().GetUndoManager().undo());
        TrackViewWindow::Settle(100);
        const juce::StringArray expected =
            i == 0 ? juce::StringArray({"Singer1", "Audio1"}) : steps[static_cast<size_t>(i - 1)].names;
        EXPECT_EQ(TrackNames(host), expected) << "undo of " << steps[static_cast<size_t>(i)].what;
    }

    // A right click on a selected header keeps the selection; on another it selects that one.
    host.Controller().SetSelected(1, true);
    TrackViewWindow::Settle();
    host.RightClick(host.Header(1), {200.0f, 10.0f});
    // The menu is closed without a choice, so the right click can change nothing but the
    // selection.
    juce::PopupMenu::dismissAllActiveMenus();
    TrackViewWindow::Settle();
    EXPECT_TRUE(host.Header(1).IsSelected());
    host.RightClick(host.Header(0), {200.0f, 10.0f});
    juce::PopupMenu::dismissAllActiveMenus();
    TrackViewWindow::Settle();
    EXPECT_TRUE(host.Header(0).IsSelected());
    EXPECT_FALSE(host.Header(1).IsSelected());
}

// A drop index names a gap between tracks, not a track: four tracks have the gaps 0 to 4, and 4
// lies after the last. Audio1 dropped there ends at index 3, because its own removal moves the
// others up.
TEST(TrackViewEdits, DraggingTheSecondOfFourHeadersBelowTheLastMovesItToTheEnd) {
    TrackViewWindow host;
    ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    TrackViewWindow::Settle(200);
    host.Controller().GetUndoManager().clearUndoHistory();
    TrackViewWindow::Settle();  // the headers are made again for the cleared history
    ASSERT_EQ(TrackNames(host), juce::StringArray({"Singer1", "Audio1", "Audio2", "Audio3"}));

    TrackInfoPanel& second = host.Header(1);
    const juce::Point<float> press{10.0f, 30.0f};
    host.Press(second, press);
    // Six moves of 35 pixels carry the pointer from y 30 to y 240 in the header's coordinates, the
    // same 210 pixels that the release uses.
    for (int step = 1; step <= 6; ++step) host.Drag(second, press.translated(0.0f, 35.0f * static_cast<float>(step)));
    EXPECT_EQ(host.List().GetDropIndex(), 4);
    host.Release(second, press.translated(0.0f, 210.0f));
    TrackViewWindow::Settle(200);
    EXPECT_EQ(TrackNames(host), juce::StringArray({"Singer1", "Audio2", "Audio3", "Audio1"}));
    // With no drag going on, the drop index is -1.
    EXPECT_EQ(host.List().GetDropIndex(), -1);
    EXPECT_EQ(UndoSteps(host), 1);
    EXPECT_EQ(host.Controller().GetUndoManager().getUndoDescription(), "Move Track");
}

TEST(TrackViewEdits, ADraggedHeaderDropsAtTheNearestGapBetweenTracks) {
    TrackViewWindow host;
    ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    TrackViewWindow::Settle(200);
    // The cases reckon track positions as multiples of the track height from the top of the list,
    // which holds only while it is not scrolled.
    ASSERT_EQ(host.List().GetScrollOffset(), 0.0);
    const int h = static_cast<int>(host.List().GetTrackHeight());
    ASSERT_GT(h, 10);

    TrackInfoPanel& first = host.Header(0);
    const juce::Point<float> press{10.0f, 5.0f};
    host.Press(first, press);
    host.Drag(first, press.translated(0.0f, 20.0f));
    struct Case {
        const char* what;
        int y;  // in the list, from its top
        int slot;
    };
    // The middle of a track is where the drop changes from the gap above it to the gap below. With
    // a height of 80 the second track spans 80 to 160: y 118 gives gap 1 and y 122 gives gap 2. In
    // the last track 278 gives 3 and 282 gives 4. Positions beyond either end are held to 0 and 4.
    const Case cases[] = {
        {"the very top", 0, 0},
        {"above the list", -40, 0},
        {"just above the middle of the second track", h + h / 2 - 2, 1},
        {"just below the middle of the second track", h + h / 2 + 2, 2},
        {"just above the middle of the last track", 3 * h + h / 2 - 2, 3},
        {"just below the middle of the last track", 3 * h + h / 2 + 2, 4},
        {"far below the last track", 9 * h, 4},
    };
    for (const auto& c : cases) {
        // Mouse positions are relative to the dragged header, so its own y is taken off the list
        // position.
        host.Drag(first, {press.x, static_cast<float>(c.y - first.getY())});
        EXPECT_EQ(host.List().GetDropIndex(), c.slot) << c.what;
    }
    // The release is in gap 4, so Singer1 moves behind the three audio tracks.
    host.Release(first, {press.x, static_cast<float>(9 * h - first.getY())});
    TrackViewWindow::Settle(200);
    EXPECT_EQ(TrackNames(host), juce::StringArray({"Audio1", "Audio2", "Audio3", "Singer1"}));
}

TEST(TrackViewEdits, AVolumeDragRecordsOneStepOnlyWhenItEndsElsewhere) {
    TrackViewWindow host;
    // The starting volume is set and shown before the history is cleared, so that only the drags
    // below can add steps.
    host.Controller().SetVolume(0, -6.0);
    host.View().Refresh(false);
    host.Controller().GetUndoManager().clearUndoHistory();
    TrackViewWindow::Settle();  // the headers are made again for the cleared history
    VolumeSlider& slider = host.Header(0).GetVolumeSlider();
    ASSERT_DOUBLE_EQ(slider.getValue(), -6.0);
    // Turns a volume into the point on the slider where it lies, at half height, so the drags can
    // be written in decibels.
    const auto at = [&slider](double decibels) {
        return juce::Point<float>(static_cast<float>(slider.getPositionOfValue(decibels)),
                                  static_cast<float>(slider.getHeight()) / 2.0f);
    };
    // Asks the controller and not the slider, which shows that a drag reaches the track itself.
    const auto volume = [&host] {
        TrackInfo info;
        host.Controller().GetTrackInfo(0, info);
        return info.volume;
    };

    // Through many values and back: heard on the way, nothing recorded.
    host.Press(slider, at(-6.0));
    for (const double db : {-10.0, -30.0, 3.0, 8.0, -6.0}) {
        host.Drag(slider, at(db));
        EXPECT_NEAR(volume(), db, 0.05) << "live while dragging";
    }
    host.Release(slider, at(-6.0));
    TrackViewWindow::Settle();
    EXPECT_DOUBLE_EQ(volume(), -6.0);
    EXPECT_EQ(UndoSteps(host), 0);

    // The whole gesture from press to release is one step. It passes -20 on its way to -3, yet the
    // undo returns to -6, the value at the press.
    host.Press(slider, at(-6.0));
    host.Drag(slider, at(-20.0));
    host.Drag(slider, at(-3.0));
    host.Release(slider, at(-3.0));
    TrackViewWindow::Settle();
    EXPECT_NEAR(volume(), -3.0, 1e-9);
    ASSERT_EQ(UndoSteps(host), 1);
    EXPECT_EQ(host.Controller().GetUndoManager().getUndoDescription(), "Change Volume");
    ASSERT_TRUE(host.Controller().GetUndoManager().undo());
    TrackViewWindow::Settle();
    EXPECT_NEAR(volume(), -6.0, 1e-9);
    // The slider is fetched through the header again, since the earlier reference may belong to a
    // header that has been replaced.
    EXPECT_NEAR(host.Header(0).GetVolumeSlider().getValue(), -6.0, 1e-9);
}

}  // namespace

namespace {

// Null when the modal component is not an alert window, so callers check the result before using
// it.
juce::AlertWindow* OpenAlert() { return dynamic_cast<juce::AlertWindow*>(TrackViewWindow::WaitForModal()); }

// Looks at direct children only. This is what tells the progress window of a running render from
// the question asked before unlocking, as both are alert windows.
bool HasProgressBar(juce::Component& window) {
    for (auto* child : window.getChildren())
        if (dynamic_cast<juce::ProgressBar*>(child) != nullptr) return true;
    return false;
}

// Needs a first track whose header has a freeze button, as the pointer is used unchecked. The
// header is looked up on every call, so the answer stays right after headers are made again.
bool FreezeButtonOn(TrackViewWindow& host) { return host.Header(0).GetFreezeButton()->getToggleState(); }

// The demo song on the demo voice in the default project's song track.
TEST(TrackViewFreeze, FreezeCancelAndUnlockTheDemoSong) {
    HostTesting::PrepareInstallFolder();
    Config& config = Config::GetInstance();
    ASSERT_TRUE(DemoContent::InstallVoice(DemoContent::Folder(), config.GetVoicesDirectory()));
    TrackViewWindow host;
    SingerProcessor* song = host.Controller().GetSingerProcessor(0);
    ASSERT_NE(song, nullptr);
    song->LoadStateInformation(true);
    // The song goes in only once the singer's voice check has ended.
    ASSERT_TRUE(PumpUntil([&] { return !song->GetSinger()->IsVoiceCheckRunning(); }));
    ASSERT_TRUE(DemoContent::LoadSong(*song, DemoContent::Folder()));
    TrackViewWindow::Settle(200);
    ITrackControl& tracks = host.Controller();
    ASSERT_NE(host.Header(0).GetFreezeButton(), nullptr);

    // Cancel in the progress window: the render stops and the track stays as it was.
    host.Click(*host.Header(0).GetFreezeButton());
    // A safe pointer turns null by itself when the window is deleted, so the check just before the
    // Cancel click shows that the progress window is still there.
    const juce::Component::SafePointer<juce::AlertWindow> progress(OpenAlert());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getName(), "Cantelo");
    EXPECT_TRUE(HasProgressBar(*progress));
    EXPECT_EQ(host.Header(0).GetFreezeProgressWindow(), progress.getComponent());
    ASSERT_NE(progress, nullptr) << "the render is still running";
    ASSERT_TRUE(host.ClickAlertButton(*progress, "Cancel"));
    TrackViewWindow::Settle(400);
    EXPECT_FALSE(tracks.IsFreezing(0));
    EXPECT_FALSE(tracks.IsFrozen(0));
    EXPECT_FALSE(FreezeButtonOn(host));
    EXPECT_EQ(host.Header(0).GetFreezeProgressWindow(), nullptr);
    EXPECT_NE(host.Main().GetStatusBar()->GetText(), "Failed to freeze track.") << "a cancel is no failure";

    // Left alone, the render ends frozen and the window goes.
    host.Click(*host.Header(0).GetFreezeButton());
    ASSERT_NE(OpenAlert(), nullptr);
    // Both conditions are awaited, as the checks below need the finished freeze and the closed
    // window. The render runs to its end here, hence the explicit long limit.
    ASSERT_TRUE(PumpUntil([&] { return tracks.IsFrozen(0) && host.Header(0).GetFreezeProgressWindow() == nullptr; },
                          60000));
    TrackViewWindow::Settle(300);
    EXPECT_TRUE(FreezeButtonOn(host));
    // A modal window left behind would keep the next click from reaching the freeze button.
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);

    // Unlocking asks first: Cancel keeps the freeze, OK drops it.
    host.Click(*host.Header(0).GetFreezeButton());
    juce::AlertWindow* question = OpenAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(HasProgressBar(*question)) << "the unlock question";
    ASSERT_TRUE(host.ClickAlertButton(*question, "Cancel"));
    TrackViewWindow::Settle(200);
    EXPECT_TRUE(tracks.IsFrozen(0));
    EXPECT_TRUE(FreezeButtonOn(host));

    host.Click(*host.Header(0).GetFreezeButton());
    // The first question closed with its Cancel, so the pointer has to be fetched again for the
    // new one.
    question = OpenAlert();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(host.ClickAlertButton(*question, "OK"));
    TrackViewWindow::Settle(300);
    EXPECT_FALSE(tracks.IsFrozen(0));
    EXPECT_FALSE(FreezeButtonOn(host));
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Track was unlocked.");
}

// The freeze file cannot be written where its folder should be: the button goes off
// and the status bar says so.
TEST(TrackViewFreeze, AFreezeWithoutAFrozenResultIsReported) {
    const juce::File folder = Config::GetInstance().GetFreezeDirectory();
    // An existing freeze folder is moved to a sibling name with its content, to be moved back at
    // the end of the test.
    const juce::File aside = folder.getSiblingFile(folder.getFileName() + "-aside-for-test");
    const bool hadFolder = folder.isDirectory();
    if (hadFolder) ASSERT_TRUE(folder.moveFileTo(aside));
    ASSERT_TRUE(folder.getParentDirectory().createDirectory());
    // A plain file now holds the folder's name, so neither the folder nor a file inside it can be
    // created.
    ASSERT_TRUE(folder.replaceWithText("not a folder"));

    TrackViewWindow host;
    TrackViewWindow::Settle(200);
    host.Click(*host.Header(0).GetFreezeButton());
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetStatusBar()->GetText() == "Failed to freeze track."; }));
    EXPECT_FALSE(host.Controller().IsFrozen(0));
    EXPECT_FALSE(FreezeButtonOn(host));
    EXPECT_EQ(host.Header(0).GetFreezeProgressWindow(), nullptr);

    folder.deleteFile();
    if (hadFolder) aside.moveFileTo(folder);
}

}  // namespace


}  // namespace cantelo
#include "app/trackview/AudioEventPanel.h"

namespace cantelo {

namespace {

// Sends the key through the window's peer, as the system would, so the component with the keyboard
// focus gets it first and its parents after it. Which of them acts therefore depends on the focus
// the test has set up.
void PressKey(TrackViewWindow& host, const juce::KeyPress& key) {
    host.window->getPeer()->handleKeyUpOrDown(true);
    host.window->getPeer()->handleKeyPress(key);
    host.window->getPeer()->handleKeyUpOrDown(false);
    TrackViewWindow::Settle();
}

// The Delete key removes the track view's selected events, unless the keys go to the
// editor below, where Delete is the editor's own.
TEST(TrackViewEdits, DeleteRemovesSelectedEventsOnlyOutsideTheEditor) {
    TrackViewWindow host;
    const juce::File tone = juce::File::createTempFile(".wav");
    {
        juce::WavAudioFormat wav;
        // The writer owns the stream and is destroyed at the end of this block, which completes
        // the file before AddEvent reads it. The content is one second of silence: 48000 samples
        // at 48000 Hz.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(tone), 48000.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> buffer(1, 48000);
        buffer.clear();
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }
    ASSERT_TRUE(host.Controller().AddEvent(1, tone.getFullPathName(), 1.0));
    TrackViewWindow::Settle(200);
    host.Controller().GetUndoManager().clearUndoHistory();
    TrackViewWindow::Settle();  // the lanes are made again for the cleared history
    auto* lane = dynamic_cast<AudioEventPanel*>(host.Area().GetContent().GetLane(1));
    ASSERT_NE(lane, nullptr);
    ASSERT_EQ(lane->GetEventCount(), 1);
    host.Click(*lane->GetEvent(0));
    ASSERT_TRUE(lane->HasSelectedEvents());

    // A focused editor takes the key. (Selecting an event selects its audio track, which
    // has no editor, so a stand-in holds the focus in the editor area.)
    juce::Component editor;
    editor.setWantsKeyboardFocus(true);
    // A component can take the keyboard focus only while it is showing, so it is added and made
    // visible before the grab.
    host.Main().GetEditorPanel()->addAndMakeVisible(editor);
    editor.setBounds(0, 0, 100, 100);
    editor.grabKeyboardFocus();
    ASSERT_TRUE(host.Main().IsEditorActive());
    PressKey(host, juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(host.Controller().GetEventCount(1), 1);
    // The panel does not own this local component, so it is taken out again before the track view
    // gets the focus.
    host.Main().GetEditorPanel()->removeChildComponent(&editor);

    host.View().grabKeyboardFocus();
    ASSERT_FALSE(host.Main().IsEditorActive());
    // The same key with the same event still selected: only the focus differs from the first
    // press.
    PressKey(host, juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(host.Controller().GetEventCount(1), 0);
    // The history was cleared after the event was added, so the one step is this deletion, and the
    // key press in the editor recorded nothing.
    EXPECT_EQ(UndoSteps(host), 1);
    tone.deleteFile();

    // In the song editor of a selected song track Delete removes its selected note.
    Singer& singer = *host.Controller().GetSingerProcessor(0)->GetSinger();
    NoteTrack& song = singer.GetScore().noteTrack;
    if (song.GetNumEvents() == 0)  // a first start's track already sings the demo song
        ASSERT_TRUE(song.Add(SongTrackTesting::JapaneseNote(0, 960, SongTrackTesting::kSa), nullptr));
    // The track may hold the demo song or just the note added above, so the check below is
    // relative to this count.
    const int notesBefore = song.GetNumEvents();
    host.Controller().SetSelected(0, true);
    // The editor follows the selection by a message, so its notes do not exist directly after
    // SetSelected.
    ASSERT_TRUE(PumpUntil([&host] { return host.SongEditorNotes() != nullptr; }));
    NoteLabelSequence& notes = *host.SongEditorNotes();
    notes.SetNoteSelected(0, true);
    notes.grabKeyboardFocus();
    ASSERT_TRUE(host.Main().IsEditorActive());
    PressKey(host, juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(song.GetNumEvents(), notesBefore - 1);
    // One step for the event and one for the note. Neither the selection nor the note added for
    // the test counts.
    EXPECT_EQ(UndoSteps(host), 2);
}

}  // namespace

namespace {

// A double click on the name opens its editor; Return renames the track in one step.
TEST(TrackViewEdits, ADoubleClickOnTheNameRenamesTheTrack) {
    TrackViewWindow host;
    host.TakeFocus();  // the name's editor closes when its window loses the focus
    host.Controller().GetUndoManager().clearUndoHistory();
    TrackViewWindow::Settle();
    juce::Label& name = host.Header(1).GetNameLabel();
    const juce::Point<float> at = name.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    host.Mouse(name, at, {});
    // Two quick press and release pairs on the same point make the double click. The first press
    // also selects the track.
    for (int click = 0; click < 2; ++click) {
        host.Mouse(name, at, left);
        host.Mouse(name, at, {});
    }
    // The current modifiers are global in JUCE, so they are cleared to keep the left button from
    // seeming held in later input.
    juce::ModifierKeys::currentModifiers = {};
    TrackViewWindow::Settle();  // the selection's refresh leaves the editor open
    juce::TextEditor* editor = name.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(host.Header(1).IsSelected()) << "the press selected the track";
    editor->setText("Backing", false);
    // Return goes to the focused text editor by way of the peer, and that commits the new name.
    host.window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    TrackViewWindow::Settle();
    EXPECT_EQ(TrackNames(host), juce::StringArray({"Singer1", "Backing"}));
    EXPECT_EQ(UndoSteps(host), 1);
    EXPECT_EQ(host.Controller().GetUndoManager().getUndoDescription(), "Change Track Name");
    // The title uses the index counted from 0, so the second track is Track 1.
    EXPECT_EQ(host.Header(1).getTitle(), "Track 1: Backing");
}

}  // namespace

}  // namespace cantelo
