/*
 * Tests the host window's application commands: their names, categories and default keys, their
 * enabled and ticked states, and what they do to transport, loop, notes and the saved key map.
 * Tests open a HostWindow, or a DemoWindow when they need a loaded song, and drive it through
 * simulated keys, real display key events or direct invocations. Work that finishes on the message
 * loop has to be pumped before its result is read. The undo history, the focus and the key map
 * file are shared state, so tests put them into a known condition first.
 */
#include <gtest/gtest.h>

#include "app/common/CommonUtilities.h"
#include "app/host/HostCommandIDs.h"
#include "app/common/KeyMapFile.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/host/tests/KeyMappingEditorDriving.h"
#include "app/processor/SingerProcessor.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

using namespace HostTesting;

namespace {

// The flags compared with the table are this one and kKeyUpDown; the other bits of a command's
// flags change with the program's state and are masked out.
constexpr int kHidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
constexpr int kKeyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

// One row of the table. The position of a row matters as much as its content, because the test
// compares row i with the i-th id the window reports.
struct ExpectedCommand {
    juce::CommandID id;
    const char* shortName;
    const char* category;
    int flags;
    const char* keys;  // default keys in order, "|" between two
};

// Every command in registration order, as the program's users know it.
const ExpectedCommand kExpectedCommands[] = {
        {4098, "Delete", "Track", kHidden, "delete|backspace"},
        {4099, "Cut", "Track", kHidden, "ctrl + X"},
        {4100, "Copy", "Track", kHidden, "ctrl + C"},
        {4101, "Paste", "Track", kHidden, "ctrl + V"},
        {4102, "Select All", "Track", kHidden, "ctrl + A"},
        {4103, "Deselect All", "Track", kHidden, "escape"},
        {4104, "Undo", "General", 0, "ctrl + Z"},
        {4105, "Redo", "General", 0, "ctrl + Y"},
        {8193, "Save", "General", kHidden, "ctrl + S"},
        {8194, "Save As", "General", kHidden, "ctrl + shift + S"},
        {8195, "New Project", "General", kHidden, "ctrl + N"},
        {8196, "Open", "General", kHidden, "ctrl + O"},
        {8197, "Play", "Transport", 0, "spacebar|media play"},
        {8198, "Stop", "Transport", 0, "numpad 0|media stop"},
        {8199, "Return to Zero", "Transport", 0, "."},
        {8200, "Return to Start Position when Stopped", "Transport", 0, "*"},
        {8201, "Loop", "Transport", 0, "/"},
        {8210, "Metronome", "Transport", 0, ""},
        {8202, "Fast Forward", "Transport", kKeyUpDown, "numpad +|media fast-forward"},
        {8203, "Rewind", "Transport", kKeyUpDown, "numpad -|media rewind"},
        {8204, "Move forward 1 measure", "Transport", 0, "shift + +"},
        {8205, "Move back 1 measure", "Transport", 0, "shift + -"},
        {8206, "Zoom In Horizontal on Timeline", "Panel", 0, ""},
        {8207, "Zoom Out Horizontal on Timeline", "Panel", 0, ""},
        {8208, "Zoom In Vertical on Timeline", "Panel", 0, ""},
        {8209, "Zoom Out Vertical on Timeline", "Panel", 0, ""},
        {1, "Set Slur", "Note", 0, "ctrl + R"},
        {52, "Unset Slur", "Note", 0, ""},
        {2, "Set Accent", "Note", 0, ""},
        {3, "Unset Accent", "Note", 0, ""},
        {4, "Set Staccato", "Note", 0, ""},
        {5, "Unset Staccato", "Note", 0, ""},
        {6, "Set Breath", "Note", 0, ""},
        {7, "Unset Breath", "Note", 0, ""},
        {8, "Set Falsetto", "Note", 0, ""},
        {9, "Unset Falsetto", "Note", 0, ""},
        {10, "Batch lyric entry", "Panel", 0, "F8"},
        {11, "Quantize", "Note", 0, ""},
        {12, "Property", "Panel", 0, ""},
        {55, "Change Tuning Pitch", "Panel", kHidden, ""},
        {13, "Show/Hide Global Parameter Panel", "Panel", 0, "alt + G"},
        {56, "Show/Hide Property Panel", "Panel", 0, "alt + P"},
        {14, "Show/Hide Tempo Panel", "Panel", 0, "alt + T"},
        {15, "Show/Hide Time Signature Panel", "Panel", 0, "alt + B"},
        {16, "Show/Hide Key Signature Panel", "Panel", 0, "alt + K"},
        {54, "Show/Hide Dynamics Panel", "Panel", 0, "alt + D"},
        {17, "Move Up", "Note", 0, "cursor up"},
        {18, "Move Down", "Note", 0, "cursor down"},
        {19, "Move Left", "Note", 0, "cursor left"},
        {20, "Move Right", "Note", 0, "cursor right"},
        {21, "Move up an octave", "Note", 0, "shift + cursor up"},
        {22, "Move down an octave", "Note", 0, "shift + cursor down"},
        {23, "Select a series of notes (right)", "Note", 0, "shift + cursor right"},
        {24, "Select a series of notes (left)", "Note", 0, "shift + cursor left"},
        {57, "Select first note", "Note", 0, "home"},
        {58, "Select last note", "Note", 0, "end"},
        {105, "Select next note", "Note", 0, ""},
        {106, "Select previous note", "Note", 0, ""},
        {59, "Select all before selected note", "Note", 0, "shift + home"},
        {60, "Select all after selected note", "Note", 0, "shift + end"},
        {89, "Enter Phoneme Edit", "Note", 0, ""},
        {93, "Move Editing Note to Next", "Note", kHidden, "tab"},
        {94, "Move Editing Note to Prev", "Note", kHidden, "shift + tab"},
        {25, "Insert Measure", "Note", 0, "insert"},
        {26, "Insert Measures", "Note", 0, ""},
        {97, "Delete Measure", "Note", 0, ""},
        {98, "Delete Measures", "Note", 0, ""},
        {27, "Edit Score", "Edit Mode", 0, "1"},
        {28, "Edit Timing", "Edit Mode", 0, "2"},
        {29, "Edit Volume", "Edit Mode", 0, "3"},
        {30, "Edit Pitch", "Edit Mode", 0, "4"},
        {31, "Edit Vibrato", "Edit Mode", 0, "5"},
        {32, "Edit Alpha Details", "Edit Mode", 0, "6"},
        {33, "Edit Huskiness", "Edit Mode", 0, "7"},
        {34, "Selection Tool", "Edit Tool", 0, "ctrl + 1"},
        {35, "Bulk Selection Tool", "Edit Tool", 0, "ctrl + 2"},
        {36, "Draw Tool", "Edit Tool", 0, "ctrl + 3"},
        {37, "Line Tool", "Edit Tool", 0, "ctrl + 4"},
        {38, "Eraser Tool", "Edit Tool", 0, "ctrl + 5"},
        {39, "Split and Join Tool", "Edit Tool", 0, "ctrl + 6"},
        {99, "Auto Split English Lyrics", "Note", 0, ""},
        {40, "Show Next Tab", "Panel", 0, "ctrl + tab"},
        {41, "Show Previous Tab", "Panel", 0, "ctrl + shift + tab"},
        {42, "Zoom In Horizontal", "Panel", 0, "H"},
        {43, "Zoom Out Horizontal", "Panel", 0, "G"},
        {44, "Zoom In Vertical", "Panel", 0, "shift + H"},
        {45, "Zoom Out Vertical", "Panel", 0, "shift + G"},
        {46, "Select Next Quantize", "Note", 0, "alt + Q"},
        {47, "Select Prev Quantize", "Note", 0, "shift + alt + Q"},
        {53, "Paste only Lyrics", "Note", 0, ""},
        {61, "Set Breathy", "Note", 0, ""},
        {62, "Unset Breathy", "Note", 0, ""},
        {63, "Set Edge Voice", "Note", 0, ""},
        {64, "Unset Edge Voice", "Note", 0, ""},
        {65, "Set Exhale", "Note", 0, ""},
        {66, "Unset Exhale", "Note", 0, ""},
        {67, "Set Head Fall", "Note", 0, ""},
        {68, "Unset Head Fall", "Note", 0, ""},
        {69, "Set Pitch Flip Up", "Note", 0, ""},
        {70, "Unset Pitch Flip Up", "Note", 0, ""},
        {71, "Set Raspy", "Note", 0, ""},
        {72, "Unset Raspy", "Note", 0, ""},
        {73, "Set Rolled Rs", "Note", 0, ""},
        {74, "Unset Rolled Rs", "Note", 0, ""},
        {75, "Set Shakey", "Note", 0, ""},
        {76, "Unset Shakey", "Note", 0, ""},
        {77, "Set Soft", "Note", 0, ""},
        {78, "Unset Soft", "Note", 0, ""},
        {79, "Set Strained", "Note", 0, ""},
        {80, "Unset Strained", "Note", 0, ""},
        {81, "Set Tail Fall", "Note", 0, ""},
        {82, "Unset Tail Fall", "Note", 0, ""},
        {83, "Set Weary", "Note", 0, ""},
        {84, "Unset Weary", "Note", 0, ""},
        {85, "Set Whisper", "Note", 0, ""},
        {86, "Unset Whisper", "Note", 0, ""},
        {91, "Set Edge End", "Note", 0, ""},
        {92, "Unset Edge End", "Note", 0, ""},
        {95, "Set Cute Voice", "Note", 0, ""},
        {96, "Unset Cute Voice", "Note", 0, ""},
        {103, "Set Chest", "Note", 0, ""},
        {104, "Unset Chest", "Note", 0, ""},
        {87, "Vowel Timing Correction", "Note", 0, ""},
        {100, "Reset phoneme", "Note", 0, ""},
        {101, "Parse as Romaji", "Note", 0, ""},
};

// Gives a key the spelling used in the table. The four media keys get fixed texts here, and
// everything else uses JUCE's own description, such as "ctrl + shift + S" or "cursor up".
juce::String KeyText(const juce::KeyPress& key) {
    const struct {
        int code;
        const char* text;
    } media[] = {{juce::KeyPress::playKey, "media play"},
                 {juce::KeyPress::stopKey, "media stop"},
                 {juce::KeyPress::fastForwardKey, "media fast-forward"},
                 {juce::KeyPress::rewindKey, "media rewind"}};
    // A media key matches only without modifiers; with one held it falls through to JUCE's
    // description, so the modifier is not lost from the text.
    for (const auto& m : media)
        if (key.getKeyCode() == m.code && key.getModifiers().getRawFlags() == 0) return m.text;
    return key.getTextDescription();
}

}  // namespace

namespace {

// The host window of a first start, singing the demo song in its editor area, with the
// keyboard focus in the note area.
struct FirstStart {
    // FirstStart stands before HostWindow in DemoWindow's base list, and bases are constructed in
    // that order, so FreshHome has run by the time the window is built. Swapping the bases would
    // open the window first.
    FirstStart() { FreshHome(); }
};

// Call WaitForSong and check its result before using NoteArea or Notes, which dereference the song
// editor and the first track's processor without a null check.
struct DemoWindow : FirstStart, HostWindow {
    // The demo song loaded and the window given the display's input focus, as a click
    // on it would.
    bool WaitForSong() {
        // The focus is taken only once the song is no longer pending; if the wait fails, the &&
        // skips the focus and the result is false.
        return PumpUntil([&] { return !Main().IsDemoSongPending(); }) && TakeDisplayFocus(*window);
    }

    // Looked up on each call instead of being stored, so a caller gets the notes view of the song
    // editor as it is now. It must not be called when no song editor is shown.
    NoteLabelSequence& NoteArea() { return *SongEditorNotes(); }
    // Reads the score of track 0. Callers compare pitches through this reference to see whether an
    // edit, an undo or a redo reached the song itself.
    const NoteTrack& Notes() { return Controller().GetSingerProcessor(0)->GetSinger()->GetScore().noteTrack; }

    // A key through the window's peer, as the display delivers it, to the note area.
    // Without a window manager the display's late focus events can hand the focus back
    // to the window, so it is given to the note area again first, as a click would.
    void Press(const juce::KeyPress& key) {
        // Passing true also counts focus held by a child of the note area, so a child that is
        // already taking keys keeps them.
        if (!NoteArea().hasKeyboardFocus(true)) NoteArea().grabKeyboardFocus();
        // The modifiers are global JUCE state, set here so that code asking for the current
        // modifiers during the key press sees the same ones as the key carries.
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        // Down, press, up is the order of a real key stroke. Commands that want key up and down
        // callbacks depend on the closing up call to learn that the key was let go.
        window->getPeer()->handleKeyUpOrDown(true);
        window->getPeer()->handleKeyPress(key);
        window->getPeer()->handleKeyUpOrDown(false);
        // Without this reset a ctrl or shift from this key would still seem held for whatever runs
        // next.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        // Lets messages posted by the key be handled, so the caller can check the outcome right
        // after Press returns.
        Pump(20);
    }

    void Hold(const juce::KeyPress& key) {
        window->getPeer()->handleKeyUpOrDown(true);
        window->getPeer()->handleKeyPress(key);
    }

    void Release() {
        window->getPeer()->handleKeyUpOrDown(false);
        Pump(10);
    }

    // Asks the window anew each time, so flags and description reflect the state at the moment of
    // the call. The info starts with only the id set, and the window fills in the rest.
    juce::ApplicationCommandInfo Info(juce::CommandID id) {
        juce::ApplicationCommandInfo info(id);
        window->getCommandInfo(id, info);
        return info;
    }

    // JUCE marks a command as disabled rather than enabled, hence the comparison with zero.
    bool Enabled(juce::CommandID id) { return (Info(id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; }
};

// Removes a key on the key-mapping editor in a window of its own.
bool RemoveKeyOnTheEditor(HostWindow& host, const juce::String& category, juce::CommandID command,
                          const juce::String& key) {
    // The editor is declared after the window and so is destroyed before it. The window must
    // therefore not own it, which is why the content is set as non-owned below.
    juce::DocumentWindow window("Key mappings", juce::Colours::darkgrey, 0);
    // The editor works on the host's live mapping set and not on a copy, so a key removed here is
    // removed for the host's commands as well.
    juce::KeyMappingEditorComponent editor(*host.commands.getKeyMappings(), true);
    // The size has to be set before the editor becomes the content, since the window then fits
    // itself to the editor's size.
    editor.setSize(600, 700);
    window.setContentNonOwned(&editor, true);
    window.setVisible(true);
    // Gives the window time to appear and lay itself out before the editor is driven.
    Pump(50);
    // The qualified name picks the helper that takes an editor; this function shares its name but
    // takes the host window.
    return HostTesting::RemoveKeyOnTheEditor(editor, category, command, key);
}

// Builds an invocation that comes from code and not from a key or a button, for handing straight
// to PerformCommand without going through the key mappings.
juce::ApplicationCommandTarget::InvocationInfo Invocation(juce::CommandID id) {
    juce::ApplicationCommandTarget::InvocationInfo info(id);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::direct;
    return info;
}

}  // namespace

TEST(HostCommands, TheTableListsEveryCommandInRegistrationOrder) {
    HostWindow host;
    // With a step in the history, Undo would be described by that step's name, and the comparison
    // of description with short name below would fail.
    host.Controller().GetUndoManager().clearUndoHistory();
    juce::Array<juce::CommandID> ids;
    host.window->getAllCommands(ids);
    ASSERT_EQ(ids.size(), 125);
    // Both size checks are assertions, so the loop never indexes past the end of the table when a
    // command has been added or removed on one side only.
    ASSERT_EQ(static_cast<size_t>(ids.size()), std::size(kExpectedCommands));
    for (int i = 0; i < ids.size(); ++i) {
        const ExpectedCommand& expected = kExpectedCommands[i];
        // Stops at the first wrong position, because one inserted or missing command shifts all
        // rows after it and would flood the output.
        ASSERT_EQ(ids[i], expected.id) << "position " << i;
        juce::ApplicationCommandInfo info(ids[i]);
        host.window->getCommandInfo(ids[i], info);
        EXPECT_EQ(info.shortName, expected.shortName) << expected.id;
        EXPECT_EQ(info.description, expected.shortName) << expected.id;
        EXPECT_EQ(info.categoryName, expected.category) << expected.id;
        // Only the two flags the table records are compared. Undo, for example, is disabled here
        // with its empty history, yet its row says 0.
        EXPECT_EQ(info.flags & (kHidden | kKeyUpDown), expected.flags) << expected.id;
        juce::StringArray keys;
        for (const auto& key : info.defaultKeypresses) keys.add(KeyText(key));
        // Order counts: Play must give "spacebar|media play", not the reverse. A command without
        // default keys joins to an empty string, which matches the empty entry in its row.
        EXPECT_EQ(keys.joinIntoString("|"), expected.keys) << expected.id;
    }
    // These ids are gaps in the numbering of the song editor's commands. They must not be listed,
    // described or registered.
    for (const juce::CommandID unused : {48, 49, 50, 51, 88, 90, 102}) {
        EXPECT_FALSE(ids.contains(unused)) << unused;
        juce::ApplicationCommandInfo info(unused);
        host.window->getCommandInfo(unused, info);
        // The info is constructed with an id but no name, so an empty name shows that the window
        // left it untouched.
        EXPECT_TRUE(info.shortName.isEmpty()) << unused;
        EXPECT_EQ(host.commands.getCommandForID(unused), nullptr) << unused;
    }
    EXPECT_NE(host.commands.getCommandForID(HostCommandIDs::Play), nullptr) << "registered by the window";
}

TEST(HostCommands, StatesFollowTheHistoryTheTransportAndTheFocus) {
    DemoWindow host;
    ASSERT_TRUE(host.WaitForSong());
    // Cleared after the song is loaded, so that undo and redo both start without a step whatever
    // the loading recorded.
    host.Controller().GetUndoManager().clearUndoHistory();
    namespace Std = juce::StandardApplicationCommandIDs;
    namespace Song = SongEditorCommandIDs;
    EXPECT_FALSE(host.Enabled(Std::undo));
    EXPECT_FALSE(host.Enabled(Std::redo));
    EXPECT_EQ(host.Info(Std::undo).description, "Undo");
    EXPECT_EQ(host.Info(Std::redo).description, "Redo");
    // An edit that can be undone: it enables Undo and lends the command its own step name as
    // description.
    host.Controller().SetTrackName(0, "Renamed");
    EXPECT_TRUE(host.Enabled(Std::undo));
    EXPECT_EQ(host.Info(Std::undo).description, "Change Track Name");

    // Commands that are available only while the transport is stopped. Play is checked alongside
    // them to show that playback does not disable commands in general.
    const juce::CommandID whileStopped[] = {Song::InsertMeasure, Song::InsertMeasures, Song::DeleteMeasure,
                                            Song::DeleteMeasures, Song::ResetPhoneme, Song::ParseAsRomaji};
    for (const auto id : whileStopped) EXPECT_TRUE(host.Enabled(id)) << id;
    host.Controller().TransportPlay(true, true);
    for (const auto id : whileStopped) EXPECT_FALSE(host.Enabled(id)) << id;
    EXPECT_TRUE(host.Enabled(HostCommandIDs::Play));
    // Stopped again so that the focus checks below are not mixed with the effect of playback.
    host.Controller().TransportPlay(false, true);

    // Moves the focus out of the note area. The two commands checked here follow the focus, so
    // each is tested on both sides of the change.
    host.Transport().grabKeyboardFocus();
    EXPECT_FALSE(host.Enabled(Song::MoveEditingNoteToNext));
    EXPECT_FALSE(host.Enabled(Song::MoveEditingNoteToPrevious));
    host.NoteArea().grabKeyboardFocus();
    EXPECT_TRUE(host.Enabled(Song::MoveEditingNoteToNext));
    EXPECT_TRUE(host.Enabled(Song::MoveEditingNoteToPrevious));

    // The edit-mode and tool ticks follow the song editor shown, and none is ticked without one.
    const auto ticked = [&host](juce::CommandID id) {
        return (host.Info(id).flags & juce::ApplicationCommandInfo::isTicked) != 0;
    };
    ASSERT_NE(host.Main().GetSongEditor(), nullptr);
    // The false makes the call synchronous, so the edit mode and the ticks can be read on the next
    // lines without pumping.
    host.commands.invokeDirectly(Song::EditPitch, false);
    host.commands.invokeDirectly(Song::LineTool, false);
    ASSERT_EQ(host.Main().GetSongEditor()->GetContent().GetControlPanelStatus().GetEditMode(),
              ControlPanelStatus::Pitch);
    // Relies on the edit mode ids being consecutive, 27 to 33 in the table. Exactly one may be
    // ticked, here Edit Pitch with 30.
    for (juce::CommandID id = Song::EditScore; id <= Song::EditHuskiness; ++id)
        EXPECT_EQ(ticked(id), id == Song::EditPitch) << id;
    // The tools form a second group, 34 to 39, with a tick of their own: Line Tool, 37, is ticked
    // at the same time as Edit Pitch.
    for (juce::CommandID id = Song::SelectionTool; id <= Song::SplitAndJoinTool; ++id)
        EXPECT_EQ(ticked(id), id == Song::LineTool) << id;
    host.Controller().SetSelected(0, false);
    // The editor goes away some time after the track is deselected, so the test waits for the null
    // pointer before looking at the ticks.
    ASSERT_TRUE(PumpUntil([&host] { return host.Main().GetSongEditor() == nullptr; }));
    // Covers both groups in one run, 27 to 39, which works because the tools follow directly on
    // the edit modes.
    for (juce::CommandID id = Song::EditScore; id <= Song::SplitAndJoinTool; ++id)
        EXPECT_FALSE(ticked(id)) << "no song editor shown: " << id;
}

TEST(HostCommands, KeysPlayStopAndUndoAndRedoANoteMove) {
    DemoWindow host;
    ASSERT_TRUE(host.WaitForSong());
    host.Controller().GetUndoManager().clearUndoHistory();
    host.NoteArea().grabKeyboardFocus();
    // Lets the focus change settle before the first key is sent.
    Pump(30);

    host.Press(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_TRUE(host.Controller().IsPlaying());
    // The same key stops what it started, so Play acts as a toggle.
    host.Press(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_FALSE(host.Controller().IsPlaying());

    // The demo's notes follow each other without gaps, so the first one moves up.
    host.Press(juce::KeyPress(juce::KeyPress::homeKey));  // selects the first note
    // Reads the note from the score on every call, since undo and redo may replace the event and a
    // kept reference could be stale.
    const auto pitch = [&host] { return CommonUtilities::GetNoteNumber(host.Notes().GetEvent(0)); };
    const int before = pitch();
    // Exactly one note must be selected, otherwise the up key would have nothing to move or would
    // move several.
    ASSERT_EQ(host.NoteArea().GetSelection().GetSelectedIndices().size(), 1u);
    host.Press(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(pitch(), before + 1);
    // The command modifier is ctrl on Windows and Linux, which matches the "ctrl + Z" of the
    // table.
    host.Press(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(pitch(), before);
    // Redo must bring back the moved pitch, showing that the undo kept the step instead of
    // dropping it.
    host.Press(juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(pitch(), before + 1);
}

TEST(HostCommands, AHeldFastForwardMovesThePositionWhileStopped) {
    // The X key symbols of the numeric keypad's plus and minus.
    constexpr unsigned long kKeypadAdd = 0xffab, kKeypadSubtract = 0xffad;
    HostWindow host;
    ASSERT_TRUE(TakeDisplayFocus(*host.window));
    host.Main().GetEditorPanel()->grabKeyboardFocus();
    Pump(30);
    // Starts away from zero so there is room to move in both directions.
    host.Controller().SetPlayPosition(1.0);
    // The key goes through the display, not through the window's peer, so it is really held until
    // the matching call with false. The test is skipped if the display cannot fake keys.
    if (!VirtualDisplay::Get().FakeKey(kKeypadAdd, true)) GTEST_SKIP() << "no test extension on this display";
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetHostCommands().IsFastForwarding(); }));
    EXPECT_TRUE(PumpUntil([&] { return host.Controller().GetPlayPosition() > 1.1; }));
    VirtualDisplay::Get().FakeKey(kKeypadAdd, false);
    ASSERT_TRUE(PumpUntil([&] { return !host.Main().GetHostCommands().IsFastForwarding(); }));
    // Sampled only after the winding flag has dropped; taken earlier, the position could still
    // move and the exact comparison below would fail.
    const double released = host.Controller().GetPlayPosition();
    // Long enough for a winding that had not stopped to show up as a changed position.
    Pump(100);
    EXPECT_EQ(host.Controller().GetPlayPosition(), released) << "the key up stops the winding";

    // Rewinding starts from the released position, so any smaller value proves the direction.
    VirtualDisplay::Get().FakeKey(kKeypadSubtract, true);
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetHostCommands().IsRewinding(); }));
    EXPECT_TRUE(PumpUntil([&] { return host.Controller().GetPlayPosition() < released; }));
    VirtualDisplay::Get().FakeKey(kKeypadSubtract, false);
    ASSERT_TRUE(PumpUntil([&] { return !host.Main().GetHostCommands().IsRewinding(); }));
    EXPECT_LT(host.Controller().GetPlayPosition(), released);

    // Playing, the position follows the transport alone.
    host.Controller().TransportPlay(true, true);
    // Nothing advances the transport here, so the position must stay exactly equal. Any difference
    // would come from the held key.
    const double playing = host.Controller().GetPlayPosition();
    VirtualDisplay::Get().FakeKey(kKeypadAdd, true);
    Pump(100);
    VirtualDisplay::Get().FakeKey(kKeypadAdd, false);
    Pump(30);
    host.Controller().TransportPlay(false, true);
    EXPECT_EQ(host.Controller().GetPlayPosition(), playing) << "no device runs the graph in this test";
}

TEST(HostCommands, TheSameCommandWithinTenMillisecondsRunsOnce) {
    HostWindow host;
    juce::int64 now = 1000000;
    // Replaces the clock with a variable, so the gaps between commands are exact and do not depend
    // on how fast the test runs.
    host.Main().GetHostCommands().clock = [&now] { return now; };
    const auto loops = [&host] { return host.Controller().GetPlayHead().IsLooping(); };
    // Looping needs a range with a length; with an empty one the first step could not switch it
    // on.
    host.Controller().SetLoopRange({1.0, 2.0});
    const struct {
        juce::int64 after;
        juce::CommandID command;
        bool looping;
    } steps[] = {
        {0, HostCommandIDs::Loop, true},         {9, HostCommandIDs::Loop, true},
        {10, HostCommandIDs::Loop, false},       {5, HostCommandIDs::ReturnToZero, false},
        {1, HostCommandIDs::Loop, true},  // another command in between resets the filter
    };
    for (const auto& step : steps) {
        now += step.after;
        host.Main().PerformCommand(Invocation(step.command));
        EXPECT_EQ(loops(), step.looping) << "after " << step.after << " ms";
    }
    // Looping is still on from the last step, so the next Loop command switches off and the one
    // after it tries to switch on with an empty range.
    host.Controller().SetLoopRange({1.0, 1.0});
    // A gap well above ten milliseconds, so the filter plays no part in what follows.
    now += 100;
    host.Main().PerformCommand(Invocation(HostCommandIDs::Loop));
    EXPECT_FALSE(loops()) << "a loop switched off stays off";
    now += 100;
    host.Main().PerformCommand(Invocation(HostCommandIDs::Loop));
    EXPECT_FALSE(loops()) << "a zero-length loop range cannot be switched on";

    // A wind key released within the same few milliseconds still stops the winding.
    for (const juce::CommandID wind : {HostCommandIDs::FastForward, HostCommandIDs::Rewind}) {
        now += 100;
        // The key goes down and comes up 1 ms later with the same command id. If the filter
        // swallowed the second call, the winding would go on with no key held.
        for (const bool down : {true, false}) {
            juce::ApplicationCommandTarget::InvocationInfo key(wind);
            // Wind commands depend on key state, so this invocation is marked as coming from a key
            // and carries isKeyDown, unlike those made by Invocation.
            key.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress;
            key.isKeyDown = down;
            host.Main().PerformCommand(key);
            now += 1;
        }
        EXPECT_FALSE(host.Main().GetHostCommands().IsFastForwarding() || host.Main().GetHostCommands().IsRewinding());
    }
}

TEST(HostCommands, StopWhileStoppedReturnsToZeroAndMetronomeTogglesTheButton) {
    HostWindow host;
    // A position other than zero, so the return to zero can be seen. The transport has not been
    // started, which is the case under test.
    host.Controller().SetPlayPosition(3.0);
    host.Main().PerformCommand(Invocation(HostCommandIDs::Stop));
    EXPECT_EQ(host.Controller().GetPlayPosition(), 0.0);
    // The starting state is read and not assumed, so the test holds whether the metronome begins
    // on or off.
    const bool on = host.Controller().IsMetronomeOn();
    host.Main().PerformCommand(Invocation(HostCommandIDs::Metronome));
    // Flushed before the button is read, so the test need not pump the message loop for the toggle
    // to show.
    host.Main().GetPlayStateRelay().Flush();
    EXPECT_EQ(host.Controller().IsMetronomeOn(), !on);
    EXPECT_EQ(host.Transport().GetMetronomeButton().getToggleState(), !on);
}

TEST(HostCommands, ARemovedDefaultKeyIsKeptAcrossRestartsAndADamagedKeyMapLeavesTheDefaults) {
    const juce::File keyMap = MainWindow::KeyMapLocation();
    // A map left by an earlier run would change the keys the first window starts with.
    keyMap.deleteFile();
    {
        // Each window lives in its own block and is gone before the next one opens, so the file is
        // all that carries the change across the restart.
        HostWindow host;
        ASSERT_TRUE(RemoveKeyOnTheEditor(host, "Transport", HostCommandIDs::Play, "spacebar"));
        // Checked while the window is still open: the map is written when the key is removed, not
        // when the window closes.
        ASSERT_TRUE(keyMap.existsAsFile());
        const auto xml = juce::parseXML(keyMap);
        ASSERT_NE(xml, nullptr);
        // The file holds only differences from the defaults, so removing one default key leaves a
        // single UNMAPPING entry.
        EXPECT_EQ(xml->getStringAttribute("basedOnDefaults"), "1");
        ASSERT_EQ(xml->getNumChildElements(), 1);
        EXPECT_TRUE(xml->getChildElement(0)->hasTagName("UNMAPPING"));
        // Command ids are written in hexadecimal: 2005 is 8197, the id of Play in the table.
        EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("commandId"), "2005");
        EXPECT_EQ(xml->getChildElement(0)->getStringAttribute("key"), "spacebar");
        EXPECT_TRUE(keyMap.loadFileAsString().contains("\r\n"));
    }
    {
        HostWindow restarted;
        const auto keys = restarted.commands.getKeyMappings()->getKeyPressesAssignedToCommand(HostCommandIDs::Play);
        // Play has two default keys, the space bar and the media play key. Only the second may
        // remain after the restart.
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(keys[0].getKeyCode(), juce::KeyPress::playKey);
    }
    // The text breaks off inside a MAPPING tag, after a complete UNMAPPING entry. That entry must
    // not take effect on its own.
    keyMap.replaceWithText("<KEYMAPPINGS basedOnDefaults=\"1\"><UNMAPPING commandId=\"2005\" key=\"spacebar\"/><MAPPING");
    {
        HostWindow damaged;
        // Both defaults are present, so a map that cannot be parsed is ignored as a whole and not
        // applied up to the damage.
        EXPECT_EQ(damaged.commands.getKeyMappings()->getKeyPressesAssignedToCommand(HostCommandIDs::Play).size(), 2);
    }
    // Leaves no damaged map behind for windows opened later.
    keyMap.deleteFile();
}

}  // namespace cantelo
