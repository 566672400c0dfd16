/*
 * Drives the instrument's editor as a host and a user would and checks what reaches the saved
 * state, the host-visible parameter, the score and the screen. A test builds a rig around a
 * processor, opens an editor over it, acts by clicks, commands, audio blocks or loaded state
 * bytes, then pumps the message loop before it looks at results that arrive as messages. Processor
 * and editor share the state tree, which is read under the state lock where a test guards it. The
 * rig has to outlive its editors, so it is declared first. Config is shared by the whole process,
 * so a setting changed in one test is seen by those that run after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/instrument/SingerPluginEditor.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/IHostPlaybackRequests.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/RecordingButtons.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

// The instrument's window in this process, over an instrument on the stand-in engine.

namespace cantelo {

using namespace InstrumentTesting;

namespace {

namespace Id = SongEditorCommandIDs;

// Counts notifications by kind. Only parameter index 0 is counted in changes, the same one the
// tests take from getParameters()[0], so a change to another parameter cannot disturb an exact
// count.
struct ParameterLog : juce::AudioProcessorListener {
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override {
        if (index == 0) ++changes;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }
    int changes = 0;
    int displayUpdates = 0;
};

// A host window holding the instrument's editor at the editor's own size.
struct EditorWindow : TestWindow {
    // createEditor hands over a raw pointer that the unique_ptr then owns, and the cast relies on
    // the processor making no other editor type. The pumping lets messages posted while opening
    // run before a test looks at the window.
    explicit EditorWindow(SingerPluginProcessor& processor, bool dark = true)
        : TestWindow(1300, 800, dark), editor(static_cast<SingerPluginEditor*>(processor.createEditor())) {
        addAndMakeVisible(*editor);
        Pump(40);
    }
    // The editor goes first, while the window that shows it and the processor behind it still
    // exist. Messages its closing leaves behind are then run here and not in the middle of a later
    // check.
    ~EditorWindow() override {
        editor.reset();
        Pump(20);
    }
    // The reference belongs to the editor's content, so it must not be kept past the closing of
    // the editor.
    plugincontent::ControlPanel& Column() { return editor->GetContent()->GetControlPanel(); }
    std::unique_ptr<SingerPluginEditor> editor;
};

// What the window asked of a host's transport.
struct RecordedHostTransport : IHostPlaybackRequests {
    void RequestStartPlayback() override { requests.push_back("start"); }
    void RequestStopPlayback() override { requests.push_back("stop"); }
    void RequestSetPlaybackPosition(double seconds) override {
        requests.push_back("position " + juce::String(seconds, 2).toStdString());
    }
    std::vector<std::string> requests;
};

// The window as a host's document opens it, with a transport to ask.
struct HostBoundEditor : SingerPluginEditor {
    HostBoundEditor(SingerPluginProcessor& processor, IHostPlaybackRequests& host)
        : SingerPluginEditor(processor, &host) {}
};

// Returns a deep copy made under the lock, so callers can read it after the lock is gone. With no
// such child the copy is an invalid tree, whose properties convert to 0.
juce::ValueTree SongEditorOf(SingerPluginProcessor& processor) {
    const juce::ScopedLock scopedLock(processor.GetStateLock());
    return processor.GetStateTree().getChildWithName("SongEditor").createCopy();
}

// Builds state bytes with a window part of the test's choosing. No editor is opened, so none
// writes its own size over it. An empty optional leaves its property out altogether, which differs
// from storing 0, and doubles allow sizes no int can hold.
juce::MemoryBlock StateWithSongEditor(std::optional<double> width, std::optional<double> height) {
    InstrumentRig rig;
    juce::ValueTree state = rig.processor->GetStateTree();
    juce::ValueTree songEditor("SongEditor");
    if (width) songEditor.setProperty("EditorWidth", *width, nullptr);
    if (height) songEditor.setProperty("EditorHeight", *height, nullptr);
    state.appendChild(songEditor, nullptr);
    juce::MemoryBlock bytes;
    rig.processor->getStateInformation(bytes);
    return bytes;
}

// Asks the editor for the command's current flags, so the answer holds only for this moment. The
// info starts with no flags set, so an id the editor does not fill in would also count as active.
bool IsActive(SingerPluginEditor& editor, juce::CommandID id) {
    juce::ApplicationCommandInfo info(id);
    editor.getCommandInfo(id, info);
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

// One block of the host playing from the sample position, with note-ons and note-offs at offsets.
void PlayBlock(InstrumentRig& rig, juce::int64 position, const std::vector<std::pair<int, bool>>& notes,
               bool playing = true) {
    // The playhead is moved before the block is processed, because the processor reads the
    // position during the block. Each pair is a note number and whether it goes on; all events of
    // a call sit at sample 0 in list order, so a note-off listed first comes before the next
    // note-on.
    rig.head.MoveTo(playing, position);
    juce::AudioBuffer<float> buffer(rig.channels, kBlock);
    juce::MidiBuffer midi;
    for (const auto& [note, on] : notes)
        midi.addEvent(on ? juce::MidiMessage::noteOn(1, note, 0.8f) : juce::MidiMessage::noteOff(1, note), 0);
    rig.processor->processBlock(buffer, midi);
    TestWindow::Pump(30);
}

// The state an instrument keeps after its editor was resized to 1100 x 650 and put in Pitch mode.
juce::MemoryBlock StateOfAnEditorAt1100x650InPitchMode() {
    // The bytes are taken while the editor is still open, after pumping so that updates posted by
    // the command have run. Both values differ from what a fresh editor has, 1024 x 576 and Note
    // mode, so a test can tell a restored window from a new one.
    juce::MemoryBlock saved;
    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    window.editor->setSize(1100, 650);
    window.editor->GetCommandManager().invokeDirectly(Id::EditPitch, false);
    TestWindow::Pump(20);
    rig.processor->getStateInformation(saved);
    return saved;
}

}  // namespace

// The first window is closed before a second, separate processor loads the bytes, so the size can
// only have travelled through the saved state.
TEST(InstrumentEditor, OpensAt1024x576AndKeepsItsSizeInTheState) {
    InstrumentRig rig;
    EXPECT_TRUE(rig.processor->hasEditor());
    juce::MemoryBlock saved;
    {
        EditorWindow window(*rig.processor);
        SingerPluginEditor& editor = *window.editor;
        EXPECT_EQ(editor.getWidth(), 1024);
        EXPECT_EQ(editor.getHeight(), 576);
        ASSERT_NE(editor.GetContent(), nullptr);
        EXPECT_EQ(editor.GetContent()->getBounds(), editor.getLocalBounds());
        // The size is in the state from opening on, without any resize; after setSize it is there
        // at once, with no pumping in between.
        EXPECT_EQ(static_cast<int>(SongEditorOf(*rig.processor)["EditorWidth"]), 1024);
        editor.setSize(1200, 700);
        EXPECT_EQ(static_cast<int>(SongEditorOf(*rig.processor)["EditorWidth"]), 1200);
        EXPECT_EQ(static_cast<int>(SongEditorOf(*rig.processor)["EditorHeight"]), 700);
        rig.processor->getStateInformation(saved);
    }
    InstrumentRig reopened;
    reopened.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EditorWindow window(*reopened.processor);
    EXPECT_EQ(window.editor->getWidth(), 1200);
    EXPECT_EQ(window.editor->getHeight(), 700);
}

// Covers both orders: an editor that stays open takes over the loaded window part and saves the
// same again, while one closed before it could react must not write its own part over the loaded
// one.
TEST(InstrumentEditor, AStateTheHostLoadsIntoAnOpenEditorIsWhatItThenKeeps) {
    const juce::MemoryBlock saved = StateOfAnEditorAt1100x650InPitchMode();
    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    rig.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    // The open editor takes up the loaded state through the message loop, so its size and mode are
    // checked only after pumping.
    TestWindow::Pump(100);
    EXPECT_EQ(window.editor->getWidth(), 1100);
    EXPECT_EQ(window.editor->GetContent()->GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Pitch);
    // Saved again at once, the host gets the loaded window back.
    juce::MemoryBlock again;
    rig.processor->getStateInformation(again);
    const juce::ValueTree first = juce::ValueTree::readFromData(saved.getData(), saved.getSize());
    const juce::ValueTree second = juce::ValueTree::readFromData(again.getData(), again.getSize());
    // The parts are compared by name and not as whole states, so a difference elsewhere in the
    // state does not matter. On failure both versions are printed.
    for (const char* part : {"SongEditor", "ControlPanelStatus", "AdjustToolBarStatus"})
        EXPECT_TRUE(first.getChildWithName(part).isEquivalentTo(second.getChildWithName(part)))
            << part << first.getChildWithName(part).toXmlString() << second.getChildWithName(part).toXmlString();

    // A window closed before it saw a state loaded leaves that state's window part.
    InstrumentRig other;
    // Held by pointer so that it can be closed at a chosen moment, with nothing pumped between the
    // load and the closing. This window opened at 1024 wide, so finding 1100 afterwards shows that
    // closing did not store its own size.
    auto closed = std::make_unique<EditorWindow>(*other.processor);
    other.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    closed.reset();
    const juce::ScopedLock scopedLock(other.processor->GetStateLock());
    EXPECT_EQ(static_cast<int>(other.processor->GetStateTree().getChildWithName("SongEditor")["EditorWidth"]), 1100);
}

// Width is held to 720 to 32768 and height to 430 to 32768, each on its own: 100000 x 10 opens at
// 32768 x 430. Fractions are cut off, so 800.7 gives 800. A size needs both values: a width of 900
// without a height is ignored, and the window opens at 1024 x 576.
TEST(InstrumentEditor, AStoredSizeIsClampedAndAStateWithoutOneOpensAtTheDefault) {
    struct Case {
        std::optional<double> width, height;
        int openedWidth, openedHeight;
    };
    // Sizes beyond any int are clamped as they are stored, not after a conversion.
    for (const Case row : {Case{100000, 10, 32768, 430}, Case{-5, 500, 720, 500}, Case{900, std::nullopt, 1024, 576},
                           Case{std::nullopt, std::nullopt, 1024, 576}, Case{1e300, -1e300, 32768, 430},
                           Case{5e9, 3e9, 32768, 32768}, Case{-5e9, 800.7, 720, 800}}) {
        SCOPED_TRACE(row.openedWidth);
        const juce::MemoryBlock state = StateWithSongEditor(row.width, row.height);
        InstrumentRig rig;
        rig.processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EditorWindow window(*rig.processor);
        EXPECT_EQ(window.editor->getWidth(), row.openedWidth);
        EXPECT_EQ(window.editor->getHeight(), row.openedHeight);
    }
    // A state the ARA plug-in wrote has no window part at all.
    InstrumentRig rig;
    rig.processor->GetStateTree().removeAllChildren(nullptr);
    EditorWindow window(*rig.processor);
    EXPECT_EQ(window.editor->getWidth(), 1024);
    EXPECT_EQ(window.editor->getHeight(), 576);
}

// The first list is checked before the recording as well as during it, so a command that is
// inactive for another reason cannot pass as blocked by the recording. Zooming, mode and tool
// choice, Play, undo and redo have to stay active.
TEST(InstrumentEditor, NothingThatEditsRunsWhileRecordingAndTheTransportKeysArePlain) {
    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    SingerPluginEditor& editor = *window.editor;
    const juce::CommandID disabled[] = {Id::SetSlur, Id::Delete, Id::Paste, Id::SelectFirstNote, Id::ResetPhoneme};
    const juce::CommandID enabled[] = {Id::ZoomInHorizontal, Id::ZoomOutVertical, Id::EditPitch, Id::EraserTool,
                                       PluginCommandTable::Play, juce::StandardApplicationCommandIDs::undo,
                                       juce::StandardApplicationCommandIDs::redo};
    for (const juce::CommandID id : disabled) EXPECT_TRUE(IsActive(editor, id)) << id;
    rig.processor->StartMidiRecording(40.0, true, true, false, {});
    for (const juce::CommandID id : disabled) EXPECT_FALSE(IsActive(editor, id)) << id;
    for (const juce::CommandID id : enabled) EXPECT_TRUE(IsActive(editor, id)) << id;
    rig.processor->TransferRecordedMidi();
    // Checked after the transfer has ended the recording, so it is the instrument itself and not
    // the recording that keeps this command inactive.
    EXPECT_FALSE(IsActive(editor, Id::SwitchTempoSync));
    struct Key {
        juce::CommandID id;
        juce::KeyPress key;
    };
    for (const Key row : {Key{PluginCommandTable::Play, juce::KeyPress(juce::KeyPress::spaceKey)},
                          Key{PluginCommandTable::Stop, juce::KeyPress(juce::KeyPress::numberPad0)},
                          Key{PluginCommandTable::ReturnToZero, juce::KeyPress('.')}}) {
        juce::ApplicationCommandInfo info(row.id);
        editor.getCommandInfo(row.id, info);
        ASSERT_FALSE(info.defaultKeypresses.isEmpty());
        EXPECT_EQ(info.defaultKeypresses[0], row.key) << row.id;
    }
}

// The step is checked first as a plain function, 41 to 42 and INT_MAX to 0, then through an open
// editor, where one command has to give one step and one notification to the host.
TEST(InstrumentEditor, EachGuiStatusChangeRaisesTheStateParameterByOneAndTheLargestWrapsToZero) {
    EXPECT_EQ(SingerPluginEditor::NextPluginStateValue(0), 1);
    EXPECT_EQ(SingerPluginEditor::NextPluginStateValue(41), 42);
    EXPECT_EQ(SingerPluginEditor::NextPluginStateValue(INT_MAX), 0);

    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    auto* parameter = dynamic_cast<juce::AudioParameterInt*>(rig.processor->getParameters()[0]);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getParameterID(), "kUpdatePluginState");
    ParameterLog log;
    rig.processor->addListener(&log);
    const int before = parameter->get();
    window.editor->GetCommandManager().invokeDirectly(Id::EditTiming, false);
    TestWindow::Pump(20);
    EXPECT_EQ(parameter->get(), before + 1);
    EXPECT_EQ(log.changes, 1);
    EXPECT_GE(log.displayUpdates, 1);
    window.editor->GetCommandManager().invokeDirectly(Id::EraserTool, false);
    TestWindow::Pump(20);
    EXPECT_EQ(parameter->get(), before + 2);
    // The window's part of the state is current already.
    const juce::ScopedLock scopedLock(rig.processor->GetStateLock());
    // The lock taken above is held to the end of the test, through the commands and pumping below.
    // That works on this thread because juce::CriticalSection is re-entrant; another thread
    // wanting the state would wait until the test ends.
    EXPECT_TRUE(rig.processor->GetStateTree().getChildWithName("ControlPanelStatus").isValid());

    // A normalised value of 1 puts the parameter at the top of its range, so the next change has
    // to wrap to 0. This call notifies the log too, which is why the count is cleared after it and
    // not before.
    parameter->setValueNotifyingHost(1.0f);
    log.changes = 0;
    window.editor->GetCommandManager().invokeDirectly(Id::EditScore, false);
    TestWindow::Pump(20);
    EXPECT_EQ(parameter->get(), 0);
    EXPECT_EQ(log.changes, 1);
    // The log is destroyed before the window, and a closing editor can still raise the parameter,
    // so the listener has to come off here.
    rig.processor->removeListener(&log);
}

// Ends a recording in two ways, by a second click and by the host stopping, and expects the same
// result from both: the button off and the notes in the score as one undo step named "Transfer
// MIDI".
TEST(InstrumentEditor, ARecordingByClicksEndsAsOneTransferStepAndAHostStopEndsItToo) {
    InstrumentRig rig(2, false);
    EditorWindow window(*rig.processor);
    Singer& track = *rig.processor->GetSinger();
    auto& transfer = *window.Column().GetTransferButton();
    Config::GetInstance().SetNeedToQuantize(false);

    window.Click(transfer);
    EXPECT_TRUE(transfer.getToggleState());
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kRecording);
    EXPECT_FALSE(window.Column().GetFreezeButton().isEnabled());
    // Two quarter notes at 120 BPM: 24000 samples each.
    const juce::int64 quarter = 24000;
    // Notes are sent only when a block starts exactly on a quarter, so kBlock has to divide 24000
    // or they would never be sent. Note 60 sounds from 24000 to 48000 and note 62 from there to
    // 72000, the off and the on sharing one block, which makes the two events expected below.
    for (juce::int64 position = 0; position < 5 * quarter; position += kBlock) {
        std::vector<std::pair<int, bool>> notes;
        if (position == quarter) notes.push_back({60, true});
        if (position == 2 * quarter) notes.push_back({60, false}), notes.push_back({62, true});
        if (position == 3 * quarter) notes.push_back({62, false});
        PlayBlock(rig, position, notes);
    }
    rig.processor->DeliverAudioThreadNews();
    window.Click(transfer);
    TestWindow::Pump(60);
    EXPECT_FALSE(transfer.getToggleState());
    EXPECT_EQ(track.GetScore().noteTrack.GetNumEvents(), 2);
    EXPECT_EQ(track.GetUndoManager().getUndoDescription(), "Transfer MIDI");
    EXPECT_TRUE(window.Column().GetFreezeButton().isEnabled());
    // One undo has to remove both notes. It also empties the score again, so the count of 1 after
    // the second recording is that recording's own.
    track.GetUndoManager().undo();
    EXPECT_EQ(track.GetScore().noteTrack.GetNumEvents(), 0);

    // The host stops during a recording: the notes go over and the button goes off.
    window.Click(transfer);
    ASSERT_TRUE(transfer.getToggleState());
    for (juce::int64 position = 0; position < 3 * quarter; position += kBlock) {
        std::vector<std::pair<int, bool>> notes;
        if (position == 0) notes.push_back({64, true});
        if (position == quarter) notes.push_back({64, false});
        PlayBlock(rig, position, notes);
    }
    // This block, with the playhead no longer playing, is the only sign of the stop; the button is
    // not clicked again. Note 64 ended at 24000, well before the stop at 72000, so it is a
    // finished note when the recording ends.
    PlayBlock(rig, 3 * quarter, {}, false);
    rig.processor->DeliverAudioThreadNews();
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return !transfer.getToggleState(); }));
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kStopped);
    EXPECT_EQ(track.GetScore().noteTrack.GetNumEvents(), 1);
    EXPECT_EQ(track.GetUndoManager().getUndoDescription(), "Transfer MIDI");
}

// With the freeze button on, a click on the transfer button opens a question before anything is
// recorded. Dismissing it with 0 has to leave the transfer button off.
TEST(InstrumentEditor, TheFrozenTracksQuestionIsTitledForTheInstrument) {
    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    window.Column().SetFreezeButtonState(true);
    window.Click(*window.Column().GetTransferButton());
    // The alert opens through the message loop, so the test waits for a modal component before
    // taking it; the cast then checks that it is an alert window.
    ASSERT_TRUE(TestWindow::PumpUntil(
        [] { return juce::ModalComponentManager::getInstance()->getModalComponent(0) != nullptr; }));
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Cantelo Song Editor");
    alert->exitModalState(0);
    TestWindow::Pump(60);
    EXPECT_FALSE(window.Column().GetTransferButton()->getToggleState());
}

// Both passes use one processor, so the window of the first is closed before the second opens. The
// colour mode is set before each window is built, with 0 for dark and 1 for light, and put back to
// 0 at the end for later tests.
TEST(InstrumentEditor, ScreenshotsInBothColourModesIdleAndRecording) {
    InstrumentRig rig;
    for (const int colorMode : {0, 1}) {
        Config::GetInstance().SetColorMode(colorMode);
        EditorWindow window(*rig.processor, colorMode == 0);
        window.editor->grabKeyboardFocus();
        TestWindow::Pump(100);
        auto& transfer = *window.Column().GetTransferButton();
        const juce::String mode = colorMode == 0 ? "dark" : "light";
        EXPECT_TRUE(SaveScreenshot(window.editor->createComponentSnapshot(window.editor->getLocalBounds()),
                                   "instrument_editor_" + mode));
        window.Click(transfer);
        ASSERT_TRUE(transfer.getToggleState());
        TestWindow::Pump(60);
        const juce::Image recording = window.editor->createComponentSnapshot(window.editor->getLocalBounds());
        EXPECT_TRUE(SaveScreenshot(recording, "instrument_editor_recording_" + mode));
        // The red dot of the running recording, where the column puts the button.
        const auto dot = plugincontent::TransferButton::DotArea(transfer.getWidth(), transfer.getHeight());
        // The dot's area is in the button's own coordinates, while the snapshot starts at the
        // editor's corner, so the point is converted before the pixel is read. The comparison is
        // exact: the centre has to be opaque pure red.
        const auto centre = window.editor->getLocalPoint(&transfer, dot.getCentre());
        EXPECT_EQ(recording.getPixelAt(centre.x, centre.y).getARGB(), 0xFFFF0000u);
        // Ends the recording so that the next pass starts idle; otherwise its first click would
        // stop a recording instead of starting one.
        window.Click(transfer);
    }
    Config::GetInstance().SetColorMode(0);
}

// A failed import has to return false, say so in the status bar and leave the number of notes as
// it was. A file saved from the same window follows as the counterpart that must load.
TEST(InstrumentEditor, AnImportedStateFileTheInstrumentCannotTakeIsReportedAndChangesNothing) {
    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    PluginContent& content = *window.editor->GetContent();
    // Beside this process's own install folder: another checkout's tests may run meanwhile.
    const juce::File folder = SongTrackTesting::InstallFolder().getSiblingFile("editor-imports");
    ASSERT_TRUE(folder.createDirectory());
    const int notes = rig.processor->GetSinger()->GetScore().noteTrack.GetNumEvents();
    const juce::File broken = folder.getChildFile("broken.nwsprj");
    ASSERT_TRUE(broken.replaceWithText("not a state"));
    EXPECT_FALSE(content.ImportFileByExtension(broken.getFullPathName()));
    EXPECT_EQ(content.GetStatusBar().GetText(), "Failed to Load nwsprj.");
    EXPECT_EQ(rig.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), notes);

    // Clears the failure message first, so that the empty text after the good import shows that
    // the import reported nothing, not that an old message was left standing.
    content.GetStatusBar().SetMessage(StatusBar::Kind::None, {}, 0);
    const juce::File saved = folder.getChildFile("saved.nwsprj");
    ASSERT_TRUE(window.editor->SaveStateToFile(saved));
    EXPECT_TRUE(content.ImportFileByExtension(saved.getFullPathName()));
    EXPECT_EQ(content.GetStatusBar().GetText(), "");
    folder.deleteRecursively();
}

// Records the edit mode the content shows each time the editor stores its window part.
struct WindowPartStores : juce::ValueTree::Listener {
    WindowPartStores(juce::ValueTree stateTree, SingerPluginEditor& shown) : tree(stateTree), editor(shown) {
        tree.addListener(this);
    }
    ~WindowPartStores() override { tree.removeListener(this); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree& child) override {
        if (child.hasType("SongEditor")) modes.push_back(editor.GetContent()->GetControlPanelStatus().GetEditMode());
    }
    juce::ValueTree tree;
    SingerPluginEditor& editor;
    std::vector<int> modes;
};

// The window starts in Note mode and the loaded state holds Pitch, so a Note entry in the log
// would mean the old panels were written into the state just loaded.
TEST(InstrumentEditor, ALoadedStateIsRestoredWithoutStoringTheOldPanelsOnTheWay) {
    const juce::MemoryBlock saved = StateOfAnEditorAt1100x650InPitchMode();
    InstrumentRig rig;
    EditorWindow window(*rig.processor);
    ASSERT_EQ(window.editor->GetContent()->GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Note);
    rig.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    // Attached after the load and before any pumping, so it sees the stores the editor makes in
    // answer to the load. Being declared last, it is also gone before the editor it refers to.
    WindowPartStores stores(rig.processor->GetStateTree(), *window.editor);
    TestWindow::Pump(100);
    ASSERT_EQ(window.editor->getWidth(), 1100);
    // Without at least one store the loop below would pass with nothing checked.
    ASSERT_FALSE(stores.modes.empty());
    for (const int mode : stores.modes) EXPECT_EQ(mode, ControlPanelStatus::Pitch);
}

// Nothing is pumped between the command and the closing, so the raise cannot depend on a message
// reaching an editor that is still open. The value before is read after pumping, once changes from
// opening have settled.
TEST(InstrumentEditor, AChangeJustBeforeTheEditorClosesStillRaisesTheStateParameter) {
    InstrumentRig rig;
    auto* parameter = dynamic_cast<juce::AudioParameterInt*>(rig.processor->getParameters()[0]);
    ASSERT_NE(parameter, nullptr);
    auto window = std::make_unique<EditorWindow>(*rig.processor);
    TestWindow::Pump(20);
    const int before = parameter->get();
    window->editor->GetCommandManager().invokeDirectly(Id::EditTiming, false);
    window.reset();
    EXPECT_EQ(parameter->get(), before + 1);
}

// Opened by a host's document, the window's transport buttons ask the host's transport
// and the transport keys are the Shift ones; the editing rules stay the instrument's.
TEST(InstrumentEditor, BoundToAHostsDocumentTheTransportButtonsAskTheHostAndTheKeysTakeShift) {
    InstrumentRig rig;
    RecordedHostTransport host;
    TestWindow window(1300, 800);
    // Built directly and not through EditorWindow, whose createEditor call passes no transport.
    // The host is declared earlier, so it outlives the editor that asks it.
    auto editor = std::make_unique<HostBoundEditor>(*rig.processor, host);
    window.addAndMakeVisible(*editor);
    TestWindow::Pump(40);
    PlayControlPanel& transport = editor->GetContent()->GetControlPanel().GetPlayControlPanel();
    for (auto* button : {&transport.GetPlayButton(), &transport.GetStopButton(), &transport.GetToStartButton()}) {
        window.Click(*button);
        TestWindow::Pump(30);
    }
    // One request for each click, in click order, with the return to the start asked as position
    // 0. The instrument's own play state must stay stopped, as the buttons only ask the host.
    EXPECT_EQ(host.requests, (std::vector<std::string>{"start", "stop", "position 0.00"}));
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kStopped);
    struct Key {
        juce::CommandID id;
        juce::KeyPress key;
    };
    const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
    for (const Key row : {Key{PluginCommandTable::Play, juce::KeyPress(juce::KeyPress::spaceKey, shift, 0)},
                          Key{PluginCommandTable::Stop, juce::KeyPress(juce::KeyPress::numberPad0, shift, 0)},
                          Key{PluginCommandTable::ReturnToZero, juce::KeyPress('.', shift, 0)}}) {
        juce::ApplicationCommandInfo info(row.id);
        editor->getCommandInfo(row.id, info);
        ASSERT_FALSE(info.defaultKeypresses.isEmpty());
        EXPECT_EQ(info.defaultKeypresses[0], row.key) << row.id;
        // The default key only describes the command; this checks that the editor's key mappings
        // really hold it.
        EXPECT_TRUE(editor->GetCommandManager().getKeyMappings()->containsMapping(row.id, row.key)) << row.id;
    }
    rig.processor->StartMidiRecording(40.0, true, true, false, {});
    EXPECT_FALSE(IsActive(*editor, Id::SetSlur));
    rig.processor->TransferRecordedMidi();
    // Closed by hand so that messages left by the closing run while the window, the transport and
    // the processor still exist.
    editor.reset();
    TestWindow::Pump(20);
}

}  // namespace cantelo
