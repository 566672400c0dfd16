// The File menu's Import through the chooser, the kinds it dispatches, files dropped on
// the timeline, the marks question and the MIDI and merge choices, and real-world
// scores: each import one undo step, or a message and no change.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/common/Config.h"
#include "app/common/TextFromBytes.h"
#include "app/common/ScoreIds.h"
#include "app/document/ImportedMarks.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/host/ImportLaunchers.h"
#include "app/host/MusicalSymbolMergeComponent.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/common/MobileProjectFile.h"
#include "app/hostfiles/tests/ExportDialogTesting.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/processor/SingerProcessor.h"
#include "app/singer/Singer.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/trackview/PluginEventPanel.h"
#include "app/widgets/tests/Screenshots.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

using namespace HostTesting;

namespace {

using ImportAnswer = ImportLaunchers::Answer;

// The tests share this one folder and reuse names such as song.MID, so a writer has to replace
// whatever an earlier test left under its name.
juce::File ImportFolder() {
    const juce::File folder = ScratchFolder("imports");
    folder.createDirectory();
    return folder;
}

// A type-1 file at 480 ticks a quarter: a conductor track at 90 BPM, four notes C4 to
// Eb4 starting 30 ticks late, and two notes of 70.
juce::File WriteImportMidi(const juce::String& name) {
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    juce::MidiMessageSequence conductor, first, second;
    // The event stores whole microseconds per quarter note: 60000000 / 90 truncates to 666666,
    // which is about 90.00009 BPM. A test that expects 90 within 1e-6 therefore also relies on the
    // import rounding the tempo.
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / 90), 0);
    // Pitches 60 to 63 start at ticks 30, 510, 990 and 1470 and end at 400, 880, 1360 and 1840, so
    // they never overlap. The late start is what tells a quantised import from an unquantised one.
    for (int i = 0; i < 4; ++i) {
        first.addEvent(juce::MidiMessage::noteOn(1, 60 + i, 0.8f), i * 480 + 30);
        first.addEvent(juce::MidiMessage::noteOff(1, 60 + i), i * 480 + 400);
    }
    for (int i = 0; i < 2; ++i) {
        second.addEvent(juce::MidiMessage::noteOn(1, 70, 0.8f), i * 480);
        second.addEvent(juce::MidiMessage::noteOff(1, 70), i * 480 + 400);
    }
    file.addTrack(conductor);
    file.addTrack(first);
    file.addTrack(second);
    const juce::File target = ImportFolder().getChildFile(name);
    // A JUCE file stream opened on an existing file writes at its end, so the old file must go
    // first or the new data would follow it.
    target.deleteFile();
    juce::FileOutputStream out(target);
    file.writeTo(out, 1);
    return target;
}

// One second of a 440 Hz tone at 44.1 kHz, 16-bit mono.
bool WriteImportTone(const juce::File& target) {
    // As in WriteImportMidi, the stream would append to a file left by an earlier run.
    target.deleteFile();
    juce::WavAudioFormat format;
    // The writer owns the stream and completes the WAV header when it is destroyed on return, so
    // callers may read the file only after this function has ended.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(target), 44100.0, 1, 16, {}, 0));
    if (writer == nullptr) return false;
    juce::AudioBuffer<float> tone(1, 44100);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * i / 44100.0f));
    return writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
}

// Several tests rely on this score bringing a tempo of 100 BPM, and on its note count differing
// from that of the default project's song track. Another score here would need those numbers
// changed too.
juce::File JapaneseSong() {
    return juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/songs/japanese-song.musicxml");
}

// Looks in the folder itself, not below it, and gives an empty array when the folder is missing,
// so callers must cope with having no corpus. Sorting keeps the order, and with it a pick by
// index, the same between runs.
juce::Array<juce::File> ImportCorpus(const char* folder, const char* pattern) {
    juce::Array<juce::File> files = juce::File(CANTELO_CORPUS_DIR).getChildFile(folder).findChildFiles(
        juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no);
    files.sort();
    return files;
}

// Two song tracks at the tempos given, written as a QSP project.
juce::File WriteTwoTrackQsp(const juce::String& name, double firstTempo, double secondTempo) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    const double tempos[] = {firstTempo, secondTempo};
    // Each track carries its own tempo mark in its own score, so two different tempos give a file
    // whose tracks disagree, while two equal ones give a file that needs no choice between tracks.
    // The names let a test tell which track was offered or added.
    for (uint64_t i = 0; i < 2; ++i) {
        nwsinger2::NWScore score;
        score.AddBeatMark(4, 4);
        score.AddTempoMark(tempos[i]);
        score.AddNote(960, "\xe3\x81\x95", 60 + i, false, false, 0, 0, 0, false, 0);
        nwsynthesisdata::NWSingerData data;
        data.SetScore(score);
        manager.SetSingerData(i, data);
        nwsynthesisdata::NWTrackInfo info;
        info.name = i == 0 ? "Lead" : "Harmony";
        manager.SetTrackInfo(i, info);
    }
    const juce::File target = ImportFolder().getChildFile(name);
    std::ostringstream xml;
    manager.SaveXml(xml);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned. Binary mode keeps the bytes as SaveXml made them.
    std::ofstream(target.getFullPathName().toStdString(), std::ios::binary) << xml.str();
    return target;
}

// The host with its default project, the demo song loaded; the questions are answered
// by the test and the status bar starts empty.
struct ImportHost {
    // The order matters. Settings are wiped before the window is built and could read them, the
    // demo song is waited for so that it cannot add its changes in the middle of a test, and the
    // status and undo history are cleared last, so that what a test finds there is its own doing.
    ImportHost() {
        FreshHome();
        host = std::make_unique<HostWindow>();
        // A constructor cannot use the fatal ASSERT macros, so the result of the wait is kept for
        // the test to assert before it does anything else.
        ready = PumpUntil([this] { return !host->Main().IsDemoSongPending(); });
        // Stands in for the message box. It answers before returning, so no pumping is needed for
        // the question, and it reads the answer when asked, so a test may change it between
        // imports. It holds a pointer to this object, which must therefore stay where it was
        // built.
        Imports().ask = [this](const juce::String& title, const juce::String& question, auto done) {
            questions.add(title + ": " + question);
            done(answer);
        };
        Status().SetMessage(StatusBar::Kind::None, {}, 0);
        Undo().clearUndoHistory();
    }
    ImportLaunchers& Imports() { return host->Main().GetImports(); }
    AudioController& Controller() { return host->Controller(); }
    juce::UndoManager& Undo() { return Controller().GetUndoManager(); }
    StatusBar& Status() { return *host->Main().GetStatusBar(); }
    double Tempo() {
        // Starting from zero means that a lookup which sets nothing shows up as 0 BPM, a value
        // that matches none of the tempos the tests name.
        double tempo = 0.0;
        Controller().GetTempoTrack().GetTempoAt(0, tempo);
        return tempo;
    }
    // Gives -1 for a track without a singer, which keeps it apart from a song track that has no
    // notes and gives 0.
    int NotesOf(int track) {
        auto* processor = Controller().GetSingerProcessor(track);
        return processor != nullptr && processor->GetSinger() != nullptr
                   ? processor->GetSinger()->GetScore().noteTrack.GetNumEvents()
                   : -1;
    }
    juce::StringArray TrackNames() {
        juce::StringArray names;
        for (int i = 0; i < Controller().GetTrackCount(); ++i) {
            TrackInfo info;
            Controller().GetTrackInfo(i, info);
            names.add(info.name);
        }
        return names;
    }
    EventDisplayArea::EventDisplayContent& Timeline() {
        return host->Main().GetTrackPanel()->GetEventArea().GetContent();
    }

    std::unique_ptr<HostWindow> host;
    bool ready = false;
    // Yes by default, so a test that sets nothing takes the marks of the file it imports.
    ImportAnswer answer = ImportAnswer::Yes;
    juce::StringArray questions;
};

// The popup menu the menu bar opened, and the item of it with the text.
juce::Component* OpenedImportMenu(HostWindow& host) {
    auto& desktop = juce::Desktop::getInstance();
    auto* top = desktop.getNumComponents() > 0 ? desktop.getComponent(desktop.getNumComponents() - 1) : nullptr;
    return top != host.window.get() ? top : nullptr;
}

// The item components of a JUCE popup menu are private to the library, so an item is recognised by
// its accessibility title. Only direct children are searched, and null means that none has exactly
// this text.
juce::Component* ImportMenuItem(juce::Component& popup, const juce::String& text) {
    for (auto* child : popup.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return child;
    return nullptr;
}

// A menu item clicked as a person would, each mouse event delivered before the next.
void ClickImportMenuItem(juce::Component& item) {
    // Pumping between the events can close the menu and delete the item, and a plain reference
    // could not tell.
    juce::Component::SafePointer<juce::Component> shown(&item);
    auto* top = item.getTopLevelComponent();
    const juce::Point<float> at = top->getLocalPoint(&item, item.getLocalBounds().getCentre()).toFloat();
    // An open JUCE menu also polls the pointer's position, so the pointer has to be over the item
    // as well as the events.
    juce::Desktop::setMousePosition(top->localPointToGlobal(at).roundToInt());
    // Static, so that a later click carries on from the last time stamp and events never go back
    // in time.
    static juce::int64 time = juce::Time::currentTimeMillis();
    // A move without a button, a press, and a release. The move lets the menu highlight the item
    // before it is pressed.
    for (const juce::ModifierKeys mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                          juce::ModifierKeys()}) {
        // The item is tested first because the top-level menu window may be gone along with it,
        // and the pointer to that window must not be used then.
        if (shown == nullptr || top->getPeer() == nullptr) return;
        juce::ModifierKeys::currentModifiers = mods;
        time += 60;
        top->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, time);
        Pump(80);
    }
}

}  // namespace

// Follows one import from end to end: menu, chooser, MIDI dialog, then the tracks, tempo, settings
// and undo history it leaves. The upper-case extension of song.MID also checks that the kind is
// recognised whatever its case.
TEST(ImportMenu, TheMenuOpensTheChooserAndAChosenMidiFileGoesThroughItsDialog) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    HostWindow& host = *import.host;
    const juce::File midi = WriteImportMidi("song.MID");
    Config::GetInstance().SetDefaultChooserDir(midi.getParentDirectory().getFullPathName());
    // Set to true so that the single click on the auto-quantise button below turns it off, and the
    // false read back from the settings at the end can only come from the dialog.
    Config::GetInstance().SetNeedToQuantize(true);
    const int before = import.Controller().GetTrackCount();

    auto* bar = dynamic_cast<juce::MenuBarComponent*>(host.window->getMenuBarComponent());
    ASSERT_NE(bar, nullptr);
    // A menu that closes on its own while the window settles is opened again.
    juce::Component* item = nullptr;
    // Each attempt starts by dismissing what is left of the last one, so two menus are never open
    // together. The loop ends early once the item is found, and after three failures the item is
    // still null and the assertion below stops the test.
    for (int attempt = 0; attempt < 3 && item == nullptr; ++attempt) {
        juce::PopupMenu::dismissAllActiveMenus();
        Pump(50);
        ASSERT_TRUE(TakeDisplayFocus(*host.window));
        bar->showMenu(0);
        if (!PumpUntil([&] { return OpenedImportMenu(host) != nullptr; }, 3000)) continue;
        Pump(300);  // a release right after the menu opened is not taken as a choice
        // The menu is looked up again rather than kept from the wait, since it may have closed and
        // been deleted during the 300 ms.
        if (juce::Component* menu = OpenedImportMenu(host)) {
            item = ImportMenuItem(*menu, "Import...");
            if (item != nullptr) SaveScreenshot(ExportDialogTesting::Picture(*menu), "host_file_menu_import");
        }
    }
    ASSERT_NE(item, nullptr);
    ClickImportMenuItem(*item);

    // Without a desktop chooser program the chooser is the framework's own dialog box.
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = ExportDialogTesting::TopmostWindow<juce::FileChooserDialogBox>()) != nullptr; }));
    EXPECT_EQ(box->getName(), "Import File");
    auto* browser = dynamic_cast<juce::FileBrowserComponent*>(box->getContentComponent()->getChildComponent(0));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getRoot(), midi.getParentDirectory());
    // This only fills in the name. The chooser goes on when its Open button is pressed, which is
    // found by its text below.
    browser->setFileName(midi.getFileName());
    Pump(100);
    SaveScreenshot(ExportDialogTesting::Picture(*box), "host_import_chooser");
    juce::Button* open = nullptr;
    for (auto* child : box->getContentComponent()->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == "Open")
            open = button;
    ASSERT_NE(open, nullptr);
    ExportDialogTesting::ClickComponent(*open);

    ASSERT_TRUE(PumpUntil([&] { return import.Imports().GetDialogWindow() != nullptr; }));
    EXPECT_EQ(import.Imports().GetDialogWindow()->getName(), "MIDI Import Setting");
    MidiImportSettingComponent* dialog = import.Imports().GetMidiDialog();
    ASSERT_NE(dialog, nullptr);
    // The conductor track has a button too although it holds no notes, so button indices are the
    // file's track indices: 0 is the conductor, 1 the four notes, 2 the two notes. The labels
    // count from one, which makes index 1 \"Track2\".
    ASSERT_EQ(dialog->GetNumTrackButtons(), 3);
    EXPECT_EQ(dialog->GetTrackButton(1).getButtonText(), "Track2(4note(s), C4 - Eb4)");
    // Several tracks may be ticked: the last one is, and the second joins it.
    ExportDialogTesting::ClickComponent(dialog->GetTrackButton(1));
    ExportDialogTesting::ClickComponent(dialog->GetAutoQuantizeButton());
    EXPECT_FALSE(dialog->GetAutoQuantizeButton().getToggleState());
    EXPECT_EQ(dialog->GetSelectedTrackIndices(), (std::vector<int>{1, 2}));
    SaveScreenshot(ExportDialogTesting::Picture(*import.Imports().GetDialogWindow()), "host_import_midi_dialog");
    ExportDialogTesting::ClickComponent(dialog->GetImportButton());
    // The import runs on after the click, so the test waits for both tracks. They are appended in
    // file order, with the four notes at index before and the two notes at before + 1.
    ASSERT_TRUE(PumpUntil([&] { return import.Controller().GetTrackCount() == before + 2; }));
    EXPECT_EQ(import.NotesOf(before), 4);
    EXPECT_EQ(import.NotesOf(before + 1), 2);
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Load MIDI"));
    // The choice made in the dialog is stored in the settings when the import goes ahead.
    EXPECT_FALSE(Config::GetInstance().GetNeedToQuantize());
    EXPECT_NEAR(import.Tempo(), 90.0, 1e-6);
    // Unquantised, the notes' 30 late ticks (60 of the project's 960) snap to the 40-tick
    // grid, not to the sixteenths.
    const juce::ValueTree first =
        import.Controller().GetSingerProcessor(before)->GetSinger()->GetScore().noteTrack.GetEvent(0);
    // The late start is 30 * 960 / 480 = 60 ticks, exactly halfway between 40 and 80, so rounding
    // either way is accepted. Snapping to sixteenths of 240 ticks would have given 0.
    const int clock = first[ScoreIds::Clock];
    EXPECT_TRUE(clock == 40 || clock == 80) << clock;
    Pump(200);
    SaveScreenshot(host.Snapshot(), "host_after_midi_import");
    // Nothing was merged or left out, so a plain success leaves the status bar empty.
    EXPECT_TRUE(import.Status().GetText().isEmpty());
}

TEST(ImportMenu, TheKindsDispatchByExtensionAndTheTimelineTakesScoreFiles) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    const int tracks = import.Controller().GetTrackCount();
    // A name whose only dot is in its folder's name, and a kind no launcher takes.
    const juce::File dotted = ImportFolder().getChildFile("a.b").getChildFile("readme");
    dotted.getParentDirectory().createDirectory();
    dotted.replaceWithText("la");
    const juce::File text = ImportFolder().getChildFile("notes.txt");
    text.replaceWithText("la");
    for (const juce::File& ignored : {dotted, text}) {
        // False means that no kind took the path. A file of a known kind that turns out to be
        // damaged still gives true and reports through the status bar. For a.b/readme, cutting the
        // path at its last dot would wrongly yield an extension of \"b/readme\".
        EXPECT_FALSE(import.Imports().ImportPath(ignored.getFullPathName())) << ignored.getFileName();
        EXPECT_FALSE(import.Timeline().isInterestedInFileDrag({ignored.getFullPathName()})) << ignored.getFileName();
    }
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
    EXPECT_TRUE(import.questions.isEmpty());

    // song.MID dropped on the timeline opens the MIDI dialog; Cancel adds nothing.
    const juce::File midi = WriteImportMidi("song.MID");
    ASSERT_TRUE(import.Timeline().isInterestedInFileDrag({midi.getFullPathName()}));
    import.Timeline().filesDropped({midi.getFullPathName()}, 10, 300);
    ASSERT_TRUE(PumpUntil([&] { return import.Imports().GetDialogWindow() != nullptr; }));
    ExportDialogTesting::ClickComponent(import.Imports().GetMidiDialog()->GetCancelButton());
    ASSERT_TRUE(PumpUntil([&] { return import.Imports().GetDialogWindow() == nullptr; }));
    // The wait above is for the dialog to close, so a track added by Cancel would be there by now.
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);

    // SONG.musicxml asks about the marks, as the project has tracks.
    const juce::File xml = ImportFolder().getChildFile("SONG.musicxml");
    // Copied under a new name because the track takes its name from the file: SONG.musicxml has to
    // give a track called SONG.
    ASSERT_TRUE(JapaneseSong().copyFileTo(xml));
    import.Timeline().filesDropped({xml.getFullPathName()}, 10, 300);
    Pump(50);
    // Comparing the whole list also shows that neither the cancelled MIDI import nor the refused
    // files asked anything. The undo list below shows in the same way that they left no step
    // behind.
    EXPECT_EQ(import.questions, juce::StringArray("Load MusicXML: Load tempo, time signature, and key signature?"));
    EXPECT_EQ(import.TrackNames()[tracks], "SONG");
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Load MusicXML"));
}

TEST(ImportMenu, TheMarksQuestionIsAskedWithTracksAndForUstAlwaysAndCancelChangesNothing) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    // Empty when there is no corpus. The UST part is then passed over and the rest of the test
    // still runs.
    const juce::Array<juce::File> ust = ImportCorpus("ust", "*.ust");

    // Into an empty project: MusicXML asks nothing and takes the file's marks; UST asks.
    import.Controller().ClearProject();
    import.Undo().clearUndoHistory();
    import.Imports().ImportMusicXML(JapaneseSong());
    EXPECT_TRUE(import.questions.isEmpty());
    EXPECT_NEAR(import.Tempo(), 100.0, 1e-6);
    EXPECT_EQ(import.Controller().GetTrackCount(), 1);
    if (!ust.isEmpty()) {
        import.answer = ImportAnswer::Cancel;
        import.Controller().ClearProject();
        import.Imports().ImportUST(ust[0].getFullPathName());
        // The MusicXML import before it asked nothing, so the list holds this one question. UST
        // asks although the project has no tracks at this point.
        EXPECT_EQ(import.questions, juce::StringArray("Load UST: Load tempo?"));
    }

    // With tracks: Yes takes the file's marks, No keeps the project's, Cancel adds nothing.
    const struct {
        const char* what;
        ImportAnswer answer;
        bool adds;
        double tempo;
    } cases[] = {{"Yes", ImportAnswer::Yes, true, 100.0}, {"No", ImportAnswer::No, true, 75.0},
                 {"Cancel", ImportAnswer::Cancel, false, 75.0}};
    // Each round starts from one audio track and a tempo of 75, which differs from the file's 100,
    // so the tempo found afterwards tells whose marks were used. The setup is cleared from the
    // history, so canUndo speaks for the import alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import.Controller().ClearProject();
        import.Controller().AddTrack(ITrackControl::AudioTrack, true, -1, {});
        import.Controller().GetTempoTrack().Clear(nullptr);
        ImportedMarks::AddTempo(import.Controller().GetTempoTrack(), 0, 75.0, nullptr);
        import.Undo().clearUndoHistory();
        import.questions.clear();
        import.answer = c.answer;
        import.Imports().ImportMusicXML(JapaneseSong());
        EXPECT_EQ(import.questions.size(), 1);
        EXPECT_EQ(import.Controller().GetTrackCount(), c.adds ? 2 : 1);
        EXPECT_EQ(import.Undo().canUndo(), c.adds);
        EXPECT_NEAR(import.Tempo(), c.tempo, 1e-6);
    }
}

TEST(ImportMenu, AQspWhoseTracksDisagreeAsksWhoseMarksToTake) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    std::vector<juce::String> offered;
    // The answer counts tracks from one: 0 imports nothing, 1 takes the marks of the first track
    // and 2 those of the second.
    int chosen = 0;
    int asked = 0;
    import.Imports().chooseMarkTrack = [&](std::vector<juce::String> names, std::vector<std::unique_ptr<Score>> scores,
                                           std::function<void(int)> done) {
        ++asked;
        offered = names;
        EXPECT_EQ(scores.size(), names.size());
        done(chosen);
    };
    const juce::File differing = WriteTwoTrackQsp("differing.qsp", 100.0, 140.0);
    const int tracks = import.Controller().GetTrackCount();
    const double tempo = import.Tempo();

    // Cancelling must leave the tracks, the history and the tempo as they were, although the file
    // has already been read and its names offered.
    chosen = 0;
    import.Imports().ImportQSP(differing.getFullPathName());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, (std::vector<juce::String>{"Lead", "Harmony"}));
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
    EXPECT_FALSE(import.Undo().canUndo());
    EXPECT_NEAR(import.Tempo(), tempo, 1e-6);

    chosen = 2;
    import.Imports().ImportQSP(differing.getFullPathName());
    // Both tracks come in whichever one gives the marks; the choice only decides the tempo, here
    // the 140 of \"Harmony\".
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks + 2) << import.Status().GetText();
    EXPECT_NEAR(import.Tempo(), 140.0, 1e-6);
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Import"));

    import.Imports().ImportQSP(WriteTwoTrackQsp("agreeing.qsp", 120.0, 120.0).getFullPathName());
    // Still 2 after the third import: tracks that agree on 120 need no choice. The tempo moves
    // from 140 to 120 all the same, since the question about loading marks is answered Yes.
    EXPECT_EQ(asked, 2);
    EXPECT_NEAR(import.Tempo(), 120.0, 1e-6);
}

TEST(ImportMenu, DamagedFilesAreNamedInAMessageAndChangeNothing) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    const int tracks = import.Controller().GetTrackCount();
    for (const char* name : {"broken.mid", "broken.ust", "broken.svp", "broken.qsp", "broken.nwsprj",
                             "broken.nwmsln", "broken.musicxml"}) {
        SCOPED_TRACE(name);
        const juce::File file = ImportFolder().getChildFile(name);
        // The same text is malformed for all of these kinds, so one content serves for every
        // extension and only the launcher chosen by the name differs.
        file.replaceWithText("<not a score");
        import.Status().SetMessage(StatusBar::Kind::None, {}, 0);
        // True although the import fails, because the extension has a launcher. The failure shows
        // in the status bar instead.
        ASSERT_TRUE(import.Imports().ImportPath(file.getFullPathName()));
        Pump(30);
        EXPECT_TRUE(import.Status().GetText().startsWith(juce::String("Failed to import ") + name))
            << import.Status().GetText();
        if (juce::String(name) == "broken.mid") {
            Pump(100);
            SaveScreenshot(import.host->Snapshot(), "host_import_failure_message");
        }
        EXPECT_EQ(import.Status().GetKind(), StatusBar::Kind::Failure);
        EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
        EXPECT_FALSE(import.Undo().canUndo());
        // An import that made its changes and then undid them would pass the checks above but
        // leave a step to redo, so this asks for no change at all.
        EXPECT_FALSE(import.Undo().canRedo());
    }
}

// A UST file that says it is UTF-8 may still hold malformed bytes in its project name:
// the new track is named with well-formed text, each byte kept.
TEST(ImportMenu, AUstProjectNameOfMalformedUtf8NamesTheTrackWithWellFormedText) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    const int tracks = import.Controller().GetTrackCount();
    // Holds several kinds of malformed UTF-8: an overlong two-byte form, an overlong three-byte
    // form, a sequence cut short before the space, and a stray continuation byte at the end.
    const std::string name = "Song \xc0\xb0\xe0\x80\xb0\xe3\x81 x\x80";
    const juce::File file = ImportFolder().getChildFile("malformed-name.ust");
    std::ofstream(file.getFullPathName().toStdString(), std::ios::binary)
        << "[#VERSION]\nCharset=UTF-8\n[#SETTING]\nTempo=120\nProjectName=" << name
        << "\n[#0000]\nLength=480\nLyric=a\nNoteNum=60\n[#TRACKEND]\n";
    import.Imports().ImportUST(file.getFullPathName());
    ASSERT_EQ(import.Controller().GetTrackCount(), tracks + 1);
    const juce::String shown = import.TrackNames()[tracks];
    EXPECT_EQ(shown, TextFromBytes(name));
    // The comparison above would accept whatever TextFromBytes returns, so that the text is well
    // formed is checked separately.
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(shown.toRawUTF8(), static_cast<int>(shown.getNumBytesAsUTF8())));
}

// Real files may fail to import, but only cleanly. A file either arrives as a single undo step or
// leaves a message and an unchanged project, and nothing in between passes.
TEST(ImportMenu, EveryCorpusUstAndSvpAndASpreadOfMusicXmlImportAsOneStepOrSaySo) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    juce::Array<juce::File> files = ImportCorpus("ust", "*.ust");
    files.addArray(ImportCorpus("svp", "*.svp"));
    const juce::Array<juce::File> scores = ImportCorpus("musicxml", "*");
    // Takes one score in 25 to keep the run short. The list is sorted, so it is the same selection
    // while the corpus stays the same.
    for (int i = 0; i < scores.size(); i += 25) files.add(scores[i]);
    if (files.isEmpty()) GTEST_SKIP() << "no corpus at " << CANTELO_CORPUS_DIR;
    int imported = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.getFileName().toStdString());
        import.Controller().ClearProject();
        import.Controller().AddTrack(ITrackControl::AudioTrack, true, -1, {});
        import.Undo().clearUndoHistory();
        import.Status().SetMessage(StatusBar::Kind::None, {}, 0);
        ASSERT_TRUE(import.Imports().ImportPath(file.getFullPathName()));
        Pump(20);
        // The status was emptied before the import, so any text is taken as a failure. A
        // successful import that wrote a message would be caught by the track count just below.
        const bool failed = import.Status().GetText().isNotEmpty();
        if (failed) {
            EXPECT_EQ(import.Controller().GetTrackCount(), 1) << import.Status().GetText();
            EXPECT_FALSE(import.Undo().canUndo());
            continue;
        }
        ++imported;
        EXPECT_EQ(import.Undo().getUndoDescriptions().size(), 1);
        EXPECT_GT(import.Controller().GetTrackCount(), 1);
        // Track 0 is the audio track added for the round, so 1 is the first imported one. An .svp
        // file is exempt because its first track need not hold notes.
        if (!file.hasFileExtension("svp"))
            EXPECT_GT(import.NotesOf(1), 0);
        // One undo takes the whole import away.
        ASSERT_TRUE(import.Undo().undo());
        EXPECT_EQ(import.Controller().GetTrackCount(), 1);
    }
    // Without this, an importer that turned down every file with a message would pass. Of 41
    // files, at least 21 have to come in.
    EXPECT_GT(imported, files.size() / 2);
}

TEST(ImportMenu, TheMergeDialogChoosesWhoseMarksAQspBringsOrImportsNothing) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    const juce::File differing = WriteTwoTrackQsp("merge.qsp", 100.0, 140.0);
    const int tracks = import.Controller().GetTrackCount();
    const double tempo = import.Tempo();
    // The marks question is answered Yes by ImportHost, while chooseMarkTrack is left alone, so
    // the real merge dialog opens. Null means that no dialog came within the time limit or that it
    // has other content.
    const auto openDialog = [&]() -> MusicalSymbolMergeComponent* {
        import.Imports().ImportQSP(differing.getFullPathName());
        if (!PumpUntil([&] { return import.Imports().GetDialogWindow() != nullptr; })) return nullptr;
        return dynamic_cast<MusicalSymbolMergeComponent*>(import.Imports().GetDialogWindow()->getContentComponent());
    };

    MusicalSymbolMergeComponent* merge = openDialog();
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(import.questions, juce::StringArray("Import QSP: Load tempo, time signature, and key signature?"));
    EXPECT_EQ(import.Imports().GetDialogWindow()->getName(), "Musical Symbol Merge Setting");
    EXPECT_EQ(merge->getWidth(), 500);
    ASSERT_EQ(merge->GetNumTrackButtons(), 2);
    EXPECT_TRUE(merge->GetTrackButton(0).getToggleState());
    // Compares pointers: the preview shows the very score held for the selected track, not an
    // equal copy.
    EXPECT_EQ(merge->GetPreview().GetScore(), merge->GetScore(0));
    SaveScreenshot(ExportDialogTesting::Picture(*import.Imports().GetDialogWindow()), "host_import_merge_dialog");
    ExportDialogTesting::ClickComponent(merge->GetCancelButton());
    // The dialog goes with its window, so the pointer to it must not be used after this wait; it
    // is set again from a second import.
    ASSERT_TRUE(PumpUntil([&] { return import.Imports().GetDialogWindow() == nullptr; }));
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
    EXPECT_FALSE(import.Undo().canUndo());
    EXPECT_NEAR(import.Tempo(), tempo, 1e-6);

    merge = openDialog();
    ASSERT_NE(merge, nullptr);
    ExportDialogTesting::ClickComponent(merge->GetTrackButton(1));
    EXPECT_EQ(merge->GetPreview().GetScore(), merge->GetScore(1));
    ExportDialogTesting::ClickComponent(merge->GetOkButton());
    ASSERT_TRUE(PumpUntil([&] { return import.Controller().GetTrackCount() == tracks + 2; }));
    // Button 1 is the second track, whose tempo is 140, so the choice in the dialog reached the
    // import.
    EXPECT_NEAR(import.Tempo(), 140.0, 1e-6);
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Import"));
    EXPECT_EQ(import.TrackNames()[tracks + 1], "Harmony");
}

// The audio of a project without a file is kept beside the backups, which name it, so a
// backup restored after the program has ended still plays it.
TEST(ImportMenu, AMobileProjectWithoutAProjectFileKeepsItsAudioBesideTheBackups) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    // The whole test depends on the project having no file yet, since that is what sends the audio
    // to the folder beside the backups.
    ASSERT_EQ(import.host->Main().GetProject().GetCurrentFile(), juce::File());
    // The default project's audio track gets one second of a tone at 2 s.
    const juce::File wav = ImportFolder().getChildFile("tone.wav");
    ASSERT_TRUE(WriteImportTone(wav));
    // Index 1 is the audio track of the default project; the song track is at 0. The two seconds
    // are looked for again after the import.
    ASSERT_TRUE(import.Controller().AddEvent(1, wav.getFullPathName(), 2.0));
    juce::ValueTree tree;
    import.Controller().ExportMobileProjectData(0, 1, 0, tree);
    const juce::File mobile = ImportFolder().getChildFile("song.nwmsln");
    ASSERT_TRUE(MobileProject::Write(tree, mobile).wasOk());
    const juce::File audioFolder = AudioController::UnsavedProjectAudioFolder().getChildFile("song_Audio");
    // Checked before the folder is deleted, so the recursive delete can only ever reach something
    // inside the backup directory.
    ASSERT_TRUE(audioFolder.isAChildOf(Config::GetInstance().GetBackupDirectory()));
    // Audio left by an earlier run would upset the count of exactly one written file.
    audioFolder.deleteRecursively();
    import.Undo().clearUndoHistory();
    const int tracks = import.Controller().GetTrackCount();

    import.Imports().ImportNwmsln(mobile.getFullPathName());
    EXPECT_EQ(import.questions, juce::StringArray("Load nwmsln: Load tempo, time signature, and key signature?"));
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks + 2);
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Load nwmsln"));
    const juce::Array<juce::File> written = audioFolder.findChildFiles(juce::File::findFiles, false, "*");
    ASSERT_EQ(written.size(), 1);
    // The name is generated, so only its form is checked: the wildcard fixes the length and the
    // extension, and the next line allows nothing but lower-case hexadecimal digits.
    EXPECT_TRUE(written[0].getFileName().matchesWildcard("????????????????????????????????.flac", false));
    EXPECT_TRUE(written[0].getFileNameWithoutExtension().containsOnly("0123456789abcdef"));
    EXPECT_FALSE(written[0].isAChildOf(MainComponent::TemporaryFolder()));
    AudioEventInfo event;
    ASSERT_TRUE(import.Controller().GetEventInfo(tracks + 1, 0, event));
    EXPECT_EQ(juce::File(event.path), written[0]);
    EXPECT_NEAR(event.offset, 2.0, 1e-3);

    // A backup names the kept file, outside the temporary folder that goes at exit.
    const juce::ValueTree backup = import.host->Main().GetProject().GetProjectState();
    EXPECT_TRUE(backup.toXmlString().contains(written[0].getFullPathName()));
    // Asking for the project state, as a backup does, must not add an undo step of its own.
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Load nwmsln"));

    ASSERT_TRUE(import.Undo().undo());
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
    // The folder lies among the backups rather than in the test's import folder, so it is removed
    // by hand.
    audioFolder.deleteRecursively();
}

TEST(ImportMenu, TheMarksQuestionIsAMessageBoxOverTheWindowAndCancelChangesNothing) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    import.Imports().ask = nullptr;
    const int tracks = import.Controller().GetTrackCount();
    const double tempo = import.Tempo();
    // The import call returns while the question is still open, so the box is waited for, clicked,
    // and waited for again until it has gone. A missing box or button gives false, because the
    // fatal ASSERT macros cannot be used in a function that returns a value.
    const auto answerWith = [&](const juce::String& button) {
        import.Imports().ImportMusicXML(JapaneseSong());
        juce::AlertWindow* box = nullptr;
        if (!PumpUntil([&] { return (box = ExportDialogTesting::TopmostWindow<juce::AlertWindow>()) != nullptr; }))
            return false;
        EXPECT_EQ(box->getName(), "Load MusicXML");
        if (button == "Cancel") SaveScreenshot(ExportDialogTesting::Picture(*box), "host_import_marks_question");
        juce::Button* pressed = ExportDialogTesting::ButtonOf(*box, button);
        if (pressed == nullptr) return false;
        ExportDialogTesting::ClickComponent(*pressed);
        return PumpUntil([] { return ExportDialogTesting::TopmostWindow<juce::AlertWindow>() == nullptr; });
    };
    ASSERT_TRUE(answerWith("Cancel"));
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
    EXPECT_FALSE(import.Undo().canUndo());
    EXPECT_NEAR(import.Tempo(), tempo, 1e-6);
    ASSERT_TRUE(answerWith("Yes"));
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks + 1);
    EXPECT_NEAR(import.Tempo(), 100.0, 1e-6);
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Load MusicXML"));
}

// A score dropped on the timeline adds a track, whereas one dropped on a song lane goes into that
// lane's track, so here the track count must stay the same while the notes change.
TEST(ImportMenu, ASongLaneLoadsADroppedScoreIntoItsTrackAndSaysWhatItCannotLoad) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    // The lanes are made anew after the history was cleared.
    Pump(100);
    // Null if the first lane is not of a song track, which the assertion turns into a plain
    // failure.
    auto* lane = dynamic_cast<PluginEventPanel*>(import.Timeline().GetLane(0));
    ASSERT_NE(lane, nullptr);
    const int tracks = import.Controller().GetTrackCount();
    const juce::File text = ImportFolder().getChildFile("lyrics.txt");
    text.replaceWithText("sa ku ra");
    lane->LoadFile(text);
    EXPECT_EQ(import.Status().GetText(), "Unsupported file format.");
    EXPECT_EQ(import.Status().GetKind(), StatusBar::Kind::Failure);
    EXPECT_FALSE(import.Undo().canUndo());

    const int before = import.NotesOf(0);
    lane->filesDropped({JapaneseSong().getFullPathName()}, 20, 20);
    // The lane asks through a message box of its own although ImportHost has replaced the
    // launchers' question, so the test has to click it.
    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = ExportDialogTesting::TopmostWindow<juce::AlertWindow>()) != nullptr; }));
    EXPECT_EQ(box->getName(), "Load MusicXML");
    ExportDialogTesting::ClickComponent(*ExportDialogTesting::ButtonOf(*box, "Yes"));
    // The score is loaded after the box has been answered, so the first undo step is the sign that
    // it has finished.
    ASSERT_TRUE(PumpUntil([&] { return import.Undo().canUndo(); }));
    EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
    EXPECT_NE(import.NotesOf(0), before);
    EXPECT_EQ(import.Undo().getUndoDescriptions().size(), 1);
    EXPECT_NEAR(import.Tempo(), 100.0, 1e-6);
    Pump(300);
    SaveScreenshot(import.host->Snapshot(), "host_song_lane_loaded");
    ASSERT_TRUE(import.Undo().undo());
    // Undo has to bring the old notes back, since loading changed an existing track instead of
    // adding one.
    EXPECT_EQ(import.NotesOf(0), before);
}

TEST(ImportMenu, AnSvpWithoutAProjectFileFindsItsAudioInTheTemporaryFolder) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    ASSERT_EQ(import.host->Main().GetProject().GetCurrentFile(), juce::File());
    // The folder must exist before the tone can be written into it.
    MainComponent::CreateTemporaryFolder();
    const juce::File backing = MainComponent::TemporaryFolder().getChildFile("backing.wav");
    ASSERT_TRUE(WriteImportTone(backing));
    const juce::File svp = ImportFolder().getChildFile("band.svp");
    // The file names its audio as backing.wav without a folder, and the only place this test puts
    // such a file is the temporary folder, not beside band.svp. Finding it therefore means that
    // the import looked there.
    svp.replaceWithText(R"({"time":{"meter":[{"index":0,"numerator":4,"denominator":4}],)"
                        R"("tempo":[{"position":0,"bpm":120.0}]},"library":[],"tracks":[)"
                        R"({"name":"Vocal","mainRef":{"blickAbsoluteBegin":0},"mainGroup":{"notes":[)"
                        R"({"onset":0,"duration":705600000,"lyrics":"a","pitch":60}]}},)"
                        R"({"name":"Backing","mainRef":{"audio":{"filename":"backing.wav","duration":1.0},)"
                        R"("blickAbsoluteBegin":0}}]})");
    const int tracks = import.Controller().GetTrackCount();
    import.Imports().ImportSVP(svp.getFullPathName());
    // Unlike the MusicXML question, this one does not mention a key signature.
    EXPECT_EQ(import.questions, juce::StringArray("Load SVP: Load tempo and time signature?"));
    ASSERT_EQ(import.Controller().GetTrackCount(), tracks + 2) << import.Status().GetText();
    EXPECT_EQ(import.TrackNames()[tracks + 1], "Backing");
    AudioEventInfo event;
    ASSERT_TRUE(import.Controller().GetEventInfo(tracks + 1, 0, event));
    // The event refers to the file where it was found and not to a copy, so the file may only be
    // deleted at the end.
    EXPECT_EQ(juce::File(event.path), backing);
    EXPECT_EQ(import.Undo().getUndoDescriptions(), juce::StringArray("Import"));
    backing.deleteFile();
}

namespace {

// A QSP of a song track that loads and a second one that cannot: without notes, or with
// its note hours into the song.
juce::File WriteQspWithABadTrack(const juce::String& name, bool badIsTooLong) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    // The first track is always sound, so a failed import is due to the second, and the message
    // must name \"Broken\" and not \"Lead\".
    for (uint64_t i = 0; i < 2; ++i) {
        nwsinger2::NWScore score;
        score.AddBeatMark(4, 4);
        score.AddTempoMark(120.0);
        // 960 * 40000 ticks are 40000 quarter notes, which at 120 BPM last 20000 seconds, so the
        // note after this rest begins more than five and a half hours in.
        if (i == 1 && badIsTooLong) score.AddRest(960ull * 40000);
        // When the second track is to be without notes, neither this line nor the one above adds
        // anything to it, and its score holds only the time signature and the tempo.
        if (i == 0 || badIsTooLong) score.AddNote(960, "\xe3\x81\x95", 60, false, false, 0, 0, 0, false, 0);
        nwsynthesisdata::NWSingerData data;
        data.SetScore(score);
        manager.SetSingerData(i, data);
        nwsynthesisdata::NWTrackInfo info;
        info.name = i == 0 ? "Lead" : "Broken";
        manager.SetTrackInfo(i, info);
    }
    const juce::File target = ImportFolder().getChildFile(name);
    std::ostringstream xml;
    manager.SaveXml(xml);
    std::ofstream(target.getFullPathName().toStdString(), std::ios::binary) << xml.str();
    return target;
}

}  // namespace

TEST(ImportMenu, AQspWithATrackThatCannotLoadImportsNothingAndSaysWhichTrackAndWhy) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    const int tracks = import.Controller().GetTrackCount();
    const double tempo = import.Tempo();
    struct Case {
        const char* file;
        bool badIsTooLong;
        const char* why;
    };
    // The last field is a piece of the expected reason, not the full sentence, so the message may
    // be reworded as long as it keeps that piece.
    for (const Case& c : {Case{"no-notes.qsp", false, "no notes"}, Case{"too-long.qsp", true, "minutes"}}) {
        SCOPED_TRACE(c.file);
        import.Status().SetMessage(StatusBar::Kind::None, {}, 0);
        import.Imports().ImportQSP(WriteQspWithABadTrack(c.file, c.badIsTooLong).getFullPathName());
        Pump(30);
        const juce::String text = import.Status().GetText();
        EXPECT_TRUE(text.startsWith(juce::String("Failed to import ") + c.file + ".")) << text;
        EXPECT_TRUE(text.contains("\"Broken\"")) << text;
        EXPECT_TRUE(text.contains(c.why)) << text;
        // The sound track must not be blamed. It must not be imported on its own either, which the
        // track count below checks.
        EXPECT_FALSE(text.contains("\"Lead\"")) << text;
        EXPECT_EQ(import.Status().GetKind(), StatusBar::Kind::Failure);
        EXPECT_EQ(import.Controller().GetTrackCount(), tracks);
        EXPECT_FALSE(import.Undo().canUndo());
        // As with the damaged files, nothing to redo means that the first track was not added and
        // then taken back.
        EXPECT_FALSE(import.Undo().canRedo());
        EXPECT_NEAR(import.Tempo(), tempo, 1e-6);
    }
}

// Notes crowded closer than the grid are merged or left out on the way in: the status
// bar says how many notes the file held and how many the track got.
TEST(ImportMenu, AMidiFileOfOverlappingNotesSaysHowManyItLoaded) {
    ImportHost import;
    ASSERT_TRUE(import.ready);
    Config::GetInstance().SetNeedToQuantize(true);
    constexpr int kOverlapping = 2000;
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    juce::MidiMessageSequence conductor, notes;
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / 120), 0);
    // Five starts, at 0, 24, 48, 72 and 96, fall within one sixteenth of 120 ticks, so on that
    // grid the notes cannot all keep a place of their own. A pitch returns after 12 notes, 288
    // ticks later, long after its last note ended at 100, so note-offs are never ambiguous.
    for (int i = 0; i < kOverlapping; ++i) {
        // A thirty-second note's length apart, each overlapping the next four.
        notes.addEvent(juce::MidiMessage::noteOn(1, 60 + i % 12, 0.8f), i * 24);
        notes.addEvent(juce::MidiMessage::noteOff(1, 60 + i % 12), i * 24 + 100);
    }
    notes.updateMatchedPairs();
    file.addTrack(conductor);
    file.addTrack(notes);
    const juce::File midi = ImportFolder().getChildFile("overlapping.mid");
    midi.deleteFile();
    {
        // The inner block closes the stream, so the file is fully written before the import reads
        // it.
        juce::FileOutputStream out(midi);
        ASSERT_TRUE(file.writeTo(out, 1));
    }
    const int before = import.Controller().GetTrackCount();
    import.Imports().ImportMIDI(midi.getFullPathName());
    ASSERT_TRUE(PumpUntil([&] { return import.Imports().GetMidiDialog() != nullptr; }));
    MidiImportSettingComponent* dialog = import.Imports().GetMidiDialog();
    // The conductor is track 0 and the notes are track 1, which the dialog has already ticked, so
    // Import can be pressed straight away.
    ASSERT_EQ(dialog->GetSelectedTrackIndices(), (std::vector<int>{1}));
    ExportDialogTesting::ClickComponent(dialog->GetImportButton());
    ASSERT_TRUE(PumpUntil([&] { return import.Controller().GetTrackCount() == before + 1; }));
    const int loaded = import.NotesOf(before);
    // The exact number depends on how the grid merges notes, so it is read from the track and only
    // has to lie between none and all. The message must then quote that same number.
    ASSERT_GT(loaded, 0);
    ASSERT_LT(loaded, kOverlapping);
    Pump(100);
    EXPECT_TRUE(import.Status().GetText().contains(juce::String(kOverlapping) + " notes of the MIDI track were loaded as " +
                                                   juce::String(loaded) + ":"))
        << import.Status().GetText();
}

}  // namespace cantelo
