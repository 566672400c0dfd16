// Files loaded into a song lane: dropped on it or chosen through its "Load File" menu,
// dispatched by kind, asked about, and loaded as one undo step or refused with a message.
#include "app/hosteditor/ScoreFileDropLoader.h"
#include "app/editorbase/StatusBar.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/processor/SingerProcessor.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/trackview/PluginEventPanel.h"
#include "app/trackview/tests/TrackViewFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

using LaneAnswer = ScoreFileDropLoader::Answer;

// Holds the event display as the host's main component does: the lanes' messages land here.
class LaneStatusHolder : public juce::Component, public StatusBarContainer {
public:
    // Messages pile up in order while only the last kind is kept. Tests compare the whole list, so
    // an extra message fails them too.
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int) override {
        lastKind = kind;
        messages.add(text);
    }
    // Does nothing, so a message that was shown and then cleared can still be checked.
    void ClearStatusMessage(int) override {}

    juce::StringArray messages;
    StatusBar::Kind lastKind = StatusBar::Kind::None;
};

// Returns the path whether or not the file exists. The folder is not emptied, so a file from an
// earlier run may still be there and writers must replace it.
juce::File LaneScratch(const juce::String& name) {
    // Beside this process's own install folder: another checkout's tests may run meanwhile.
    const juce::File folder = SongTrackTesting::InstallFolder().getSiblingFile("song_lane_loads");
    folder.createDirectory();
    return folder.getChildFile(name);
}

// A type-1 file: a conductor track, then four notes C4 to F4, then two notes of 70.
juce::File WriteLaneMidi(const juce::String& name) {
    // At 480 ticks per quarter the notes start one quarter apart and last 400 ticks, which leaves
    // gaps of 80. The two note tracks differ in their number of notes, so a test can tell from the
    // count which one was loaded.
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    juce::MidiMessageSequence conductor, first, second;
    // The tempo event takes microseconds per quarter note: 60000000 / 90 = 666666, or 90 beats per
    // minute.
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / 90), 0);
    for (int i = 0; i < 4; ++i) {
        first.addEvent(juce::MidiMessage::noteOn(1, 60 + i, 0.8f), i * 480);
        first.addEvent(juce::MidiMessage::noteOff(1, 60 + i), i * 480 + 400);
    }
    for (int i = 0; i < 2; ++i) {
        second.addEvent(juce::MidiMessage::noteOn(1, 70, 0.8f), i * 480);
        second.addEvent(juce::MidiMessage::noteOff(1, 70), i * 480 + 400);
    }
    file.addTrack(conductor);
    file.addTrack(first);
    file.addTrack(second);
    const juce::File target = LaneScratch(name);
    // A JUCE file stream opens an existing file at its end, so without the delete a second run
    // would append to the old contents.
    target.deleteFile();
    // The stream writes out what it has buffered when it is destroyed on return, so the caller
    // gets a complete file.
    juce::FileOutputStream out(target);
    file.writeTo(out, 1);
    return target;
}

// Looks in the folder itself and not below it. A missing folder gives an empty array, which lets
// the caller skip its test.
juce::Array<juce::File> CorpusFiles(const char* folder, const char* pattern) {
    juce::Array<juce::File> files = juce::File(CANTELO_CORPUS_DIR).getChildFile(folder).findChildFiles(
        juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no);
    // The order in which a directory is listed is not fixed; sorting makes a test that takes every
    // n-th file pick the same ones each time.
    files.sort();
    return files;
}

// A song track singing one note, its lane in a holder that shows the messages; the
// questions are answered by the test.
class SongLaneLoads : public TrackViewFixture {
protected:
    // The event display is taken out of the window and put into the holder, so that the holder is
    // above the lanes and receives their messages.
    void SetUp() override {
        TrackViewFixture::SetUp();
        window->removeChildComponent(area.get());
        window->addAndMakeVisible(holder);
        holder.setBounds(0, 0, kAreaWidth, kAreaHeight);
        holder.addAndMakeVisible(*area);
        engine.AddStandInSongTrack({SongTrackTesting::JapaneseNote(0, 1920, SongTrackTesting::kSa)});
        // The lane, and with it the loader used next, can be looked up only once the display has
        // read the new track.
        Refresh();
        Loader().SetAsker([this](const juce::String& title, const juce::String& question, auto done) {
            questions.add(title + ": " + question);
            // Answers at once, without a dialog, using the value that the member has at that
            // moment; a test can change it before dropping a file.
            done(answer);
        });
        Loader().SetSubstituteVoiceNotice([this] { ++notices; });
        // Comes last, so that building the track leaves no step behind and the tests can count
        // undo steps from zero.
        engine.controller.GetUndoManager().clearUndoHistory();
    }

    PluginEventPanel& Lane() { return *dynamic_cast<PluginEventPanel*>(Content().GetLane(0)); }
    ScoreFileDropLoader& Loader() { return Lane().GetLoader(); }
    // Goes through the processor of track 0, so it is valid only while that track is a song track.
    Singer& Track() { return *engine.controller.GetSingerProcessor(0)->GetSinger(); }
    // Counted in the track's score and not in the display. The fixture starts with one note, so a
    // result of 1 after a refused file means that nothing was loaded.
    int Notes() { return Track().GetScore().noteTrack.GetNumEvents(); }
    juce::UndoManager& Undo() { return engine.controller.GetUndoManager(); }
    // Runs the message loop for a while after the drop, because part of the loading may come after
    // the call returns.
    void Drop(const juce::File& file) {
        Lane().filesDropped({file.getFullPathName()}, 20, 20);
        TestWindow::Pump(20);
    }
    // Answers every import dialog with its preselected track, as Import would.
    void AnswerDialogsWithTheirChoice() {
        // Has to be called before the drop; without it the loader opens its real dialog window.
        // The titles are recorded, so a test can also show that no dialog was asked for.
        Loader().SetDialogLauncher([this](const juce::String& title, ImportSettingContent& content, auto done) {
            dialogs.add(title);
            int result = 1;
            if (auto* file = dynamic_cast<FileImportSettingComponent*>(&content)) {
                const int n = file->GetNumTrackButtons();
                // The answer is the entry's index plus one, and 0 when there is nothing to choose.
                // Buttons and entries may be numbered differently, so the last button is first
                // mapped to its entry: entry 4 gives 5. Content of another kind is answered with
                // 1.
                result = n == 0 ? 0 : static_cast<int>(file->GetEntryIndexOfButton(n - 1)) + 1;
            }
            done(result);
        });
    }

    // Destroyed before the members of the base fixture. A JUCE component leaves its parent and
    // lets go of its children in its destructor, so neither the window nor the event display keeps
    // a pointer to it.
    LaneStatusHolder holder;
    // Read when a question is asked, so it applies to the questions that follow a change.
    LaneAnswer answer = LaneAnswer::Yes;
    // Each entry is the title and the question joined by a colon.
    juce::StringArray questions;
    juce::StringArray dialogs;
    int notices = 0;
};

// Runs the real dialog, since no launcher is set. The extension in capitals also checks that case
// does not matter.
TEST_F(SongLaneLoads, AMidiFileDroppedAsSongMidOpensItsDialogAndImportLoadsTheChosenTrack) {
    const juce::File midi = WriteLaneMidi("song.MID");
    ASSERT_TRUE(Lane().isInterestedInFileDrag({midi.getFullPathName()}));
    Drop(midi);
    juce::DialogWindow* dialog = Loader().GetOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "MIDI Import Setting");
    MidiImportSettingComponent* setting = Loader().GetMidiImportSetting();
    ASSERT_NE(setting, nullptr);
    // The host's lane asks for one track and for the marks.
    EXPECT_EQ(setting->GetNumTrackButtons(), 3);
    EXPECT_TRUE(setting->GetLoadTempoButton().isVisible());
    // Button 1 is the track with four notes; the conductor track has a button too, number 0. The
    // notification is needed so that the dialog hears of the change as it would of a click.
    setting->GetTrackButton(1).setToggleState(true, juce::sendNotification);
    TestWindow::Pump(50);
    SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds()), "song_lane_midi_dialog");
    juce::TextButton& import = setting->GetImportButton();
    LeftClick(import, import.getLocalBounds().getCentre());
    // The dialog owns the setting and its button, so neither reference may be used after this
    // wait. The load is given some more time below.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return Loader().GetOpenDialog() == nullptr; }));
    TestWindow::Pump(50);
    // Four and not five: the imported notes replace the one that was there.
    EXPECT_EQ(Notes(), 4);
    EXPECT_EQ(Undo().getUndoDescriptions().size(), 1);
    EXPECT_TRUE(holder.messages.isEmpty());
}

TEST_F(SongLaneLoads, OtherKindsAreNotTakenAndLoadingOneSaysItIsUnsupported) {
    const juce::File text = LaneScratch("notes.txt");
    text.replaceWithText("la la la");
    EXPECT_FALSE(Lane().isInterestedInFileDrag({text.getFullPathName()}));
    // The ".mid" belongs to the folder here. Only the file's own name counts, and "readme" has no
    // extension.
    EXPECT_FALSE(Lane().isInterestedInFileDrag({LaneScratch("a.mid").getChildFile("readme").getFullPathName()}));
    // Calls the loader directly, past the interest check that would have refused the drop, so the
    // refusal has to come with a message.
    Lane().LoadFile(text);
    EXPECT_EQ(holder.messages, juce::StringArray("Unsupported file format."));
    EXPECT_EQ(holder.lastKind, StatusBar::Kind::Failure);
    EXPECT_EQ(Notes(), 1);
    EXPECT_FALSE(Undo().canUndo());
}

TEST_F(SongLaneLoads, TheLoadFileMenuOpensTheChooserAndTheChosenFileIsLoaded) {
    RightClick(Lane(), {40, 20});
    juce::Component* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(*menu), juce::StringArray("Load File"));
    ASSERT_TRUE(ChooseMenuItem("Load File"));
    ASSERT_NE(Lane().GetFileChooser(), nullptr);
    // Without a desktop chooser program the chooser is the framework's own dialog box.
    juce::FileChooserDialogBox* box = nullptr;
    // The chooser appears only once the message loop runs. Modal component 0 is the front one.
    ASSERT_TRUE(TestWindow::PumpUntil([&] {
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        box = dynamic_cast<juce::FileChooserDialogBox*>(modal);
        return box != nullptr;
    }));
    EXPECT_EQ(box->getName(), "Load File");
    const juce::File midi = WriteLaneMidi("chosen.midi");
    auto* browser = dynamic_cast<juce::FileBrowserComponent*>(box->getContentComponent()->getChildComponent(0));
    ASSERT_NE(browser, nullptr);
    // The browser reads the typed name against its root, so the root must be the folder of the
    // file.
    browser->setRoot(midi.getParentDirectory());
    browser->setFileName(midi.getFileName());
    // Leaves time for the folder to be listed, which JUCE does on a background thread.
    TestWindow::Pump(100);
    SaveScreenshot(box->createComponentSnapshot(box->getLocalBounds()), "song_lane_load_file_chooser");
    // The box offers no access to its buttons, so the right one is found by its text.
    juce::Button* open = nullptr;
    for (auto* child : box->getContentComponent()->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == "Open")
            open = button;
    ASSERT_NE(open, nullptr);
    LeftClick(*open, open->getLocalBounds().getCentre());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return Loader().GetOpenDialog() != nullptr; }));
    EXPECT_EQ(Loader().GetOpenDialog()->getName(), "MIDI Import Setting");
}

// The only track refers to an audio file and has no notes. The launcher is set so that a dialog
// opened by mistake would be recorded instead of blocking the test.
TEST_F(SongLaneLoads, AnSvpWithoutASingerTrackSaysSoAndOpensNoDialog) {
    AnswerDialogsWithTheirChoice();
    const juce::File svp = LaneScratch("backing.svp");
    svp.replaceWithText(R"({"time":{"meter":[{"index":0,"numerator":4,"denominator":4}],)"
                        R"("tempo":[{"position":0,"bpm":120.0}]},"library":[],"tracks":[{"name":"Backing",)"
                        R"("mainRef":{"audio":{"filename":"backing.wav","duration":1.0},"blickAbsoluteBegin":0}}]})");
    Drop(svp);
    EXPECT_EQ(holder.messages, juce::StringArray("No singer track in SVP file."));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_FALSE(Undo().canUndo());
}

// The extension is accepted but the root of the tree is not. The empty list of questions shows
// that the contents are checked before the user is asked about tempo and signatures.
TEST_F(SongLaneLoads, AMobileProjectOfAnotherRootLoadsNothing) {
    juce::MemoryOutputStream out;
    juce::ValueTree("SomethingElse").writeToStream(out);
    const juce::File file = LaneScratch("phone.nwmsln");
    file.replaceWithData(out.getData(), out.getDataSize());
    Drop(file);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(Notes(), 1);
    EXPECT_FALSE(Undo().canUndo());
}

// Builds the file from the lane's own state and exchanges only the voice, so that everything else
// in it is valid. The tree is edited without an undo manager, which keeps these edits out of the
// steps counted below.
TEST_F(SongLaneLoads, StoredTrackDataWhoseVoiceIsMissingLoadsWithAnotherAndSaysSo) {
    juce::MemoryBlock bytes;
    engine.controller.GetSingerProcessor(0)->getStateInformation(bytes);
    juce::ValueTree state = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    state.removeChild(state.getChildWithName("VoiceInformation"), nullptr);
    state.appendChild(SongTrackTesting::MakeVoice("Elsewhere"), nullptr);
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    const juce::File stored = LaneScratch("lead.nwsprj");
    stored.replaceWithData(out.getData(), out.getDataSize());
    Drop(stored);
    // Asked once and answered Yes, the default. The substitute voice is reported once, and voice
    // and notes together make a single undo step.
    EXPECT_EQ(questions, juce::StringArray("Load nwsprj: Load tempo, time signature, and key signature?"));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Undo().getUndoDescriptions().size(), 1);
}

TEST_F(SongLaneLoads, EveryCorpusUstAndSvpAndASpreadOfMusicXmlLoadAsOneStepOrSaySo) {
    AnswerDialogsWithTheirChoice();
    juce::Array<juce::File> files = CorpusFiles("ust", "*.ust");
    files.addArray(CorpusFiles("svp", "*.svp"));
    const juce::Array<juce::File> scores = CorpusFiles("musicxml", "*");
    // Takes every 25th score to limit the running time: of 101 files these are numbers 0, 25, 50,
    // 75 and 100.
    for (int i = 0; i < scores.size(); i += 25) files.add(scores[i]);
    if (files.isEmpty()) GTEST_SKIP() << "no corpus at " << CANTELO_CORPUS_DIR;
    int loaded = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.getFileName().toStdString());
        // History and messages are cleared for each file, so the outcome belongs to this file
        // alone. The score is not reset and still holds what the previous file left.
        Undo().clearUndoHistory();
        holder.messages.clear();
        Drop(file);
        const bool stepped = Undo().canUndo();
        // Exactly one of the two must happen. A file that loads and also complains fails, and so
        // does one that does neither.
        EXPECT_TRUE(stepped != !holder.messages.isEmpty()) << holder.messages.joinIntoString("|");
        if (stepped) {
            EXPECT_EQ(Undo().getUndoDescriptions().size(), 1);
            EXPECT_GT(Notes(), 0);
            ++loaded;
        }
    }
    // Without this a loader that refused every file with a message would pass. The division is in
    // whole numbers: of 11 files at least 6 must load.
    EXPECT_GT(loaded, files.size() / 2);
}

}  // namespace

}  // namespace cantelo
