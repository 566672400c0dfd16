/*
 * Drops score files of several formats on a song editor and checks the track, the undo history and
 * the status bar afterwards. DropFixture answers the loader's questions and ends its dialogs in
 * place, so a load runs through without a window on screen. A successful load shows as an undo
 * step that brings the old song back, while a refused or cancelled one leaves the history empty.
 * The tests that need real windows use SongEditorWindow directly and pump messages until the
 * window or the result appears.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/document/TempoTrack.h"
#include "app/hosteditor/ScoreFileDropLoader.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/Screenshots.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

#include <fstream>
#include <sstream>

namespace cantelo {

namespace {

using Answer = ScoreFileDropLoader::Answer;

// The song editor of the roll song with its drop loader's questions answered and its
// dialogs ended by the test, and the notices counted.
struct DropFixture {
    // The loader belongs to the window's content, so window has to be declared, and thereby built,
    // before the loader reference.
    DropFixture() : window(MakeStandInSongTrack()), loader(window.Content().GetDropLoader()) {
        loader.SetAsker([this](const juce::String& title, const juce::String& question, auto done) {
            questions.add(title + ": " + question);
            // Answering inside the call makes the load go on at once, before filesDropped returns.
            done(answer);
        });
        loader.SetDialogLauncher([this](const juce::String& title, ImportSettingContent&, auto done) {
            dialogs.add(title);
            // The hook runs while the dialog's content is still there and before the result is
            // given, so a test can change the settings that the load will read.
            if (onDialog) onDialog();
            done(dialogResult);
        });
        loader.SetSubstituteVoiceNotice([this] { ++notices; });
        // Clears what opening the editor may have put in the status bar, so that text seen later
        // comes from the drop.
        window.statusBar.SetMessage(StatusBar::Kind::None, {}, 0);
    }

    // Asks about interest first, in the order a drag takes. A failed ASSERT here leaves only this
    // function, not the calling test. The pump lets messages posted by the load run before the
    // test looks at the result.
    void Drop(const juce::File& file) {
        ASSERT_TRUE(window.Content().isInterestedInFileDrag({file.getFullPathName()})) << file.getFileName();
        window.Content().filesDropped({file.getFullPathName()}, 10, 10);
        window.Pump(20);
    }
    Singer& Track() { return window.Track(); }
    int Notes() { return Track().GetScore().noteTrack.GetNumEvents(); }
    // Gives the tempo at tick 0, or 0.0 if the track writes no value.
    double FirstTempo() {
        double tempo = 0.0;
        Track().GetScore().tempoTrack->GetTempoAt(0, tempo);
        return tempo;
    }
    juce::String Status() { return window.statusBar.GetText(); }
    juce::UndoManager& Undo() { return Track().GetUndoManager(); }

    SongEditorWindow window;
    ScoreFileDropLoader& loader;
    Answer answer = Answer::Yes;
    // 0 stands for a cancelled dialog; in the QSP test, 1 and up pick the file's entries, counted
    // from 1.
    int dialogResult = 1;
    std::function<void()> onDialog;
    juce::StringArray questions;
    juce::StringArray dialogs;
    int notices = 0;
};

juce::File MusicXmlSong() {
    return juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/songs/japanese-song.musicxml");
}

// Returns the bytes a host would save for the track; written to disk unchanged they serve as a
// .nwsprj file.
juce::MemoryBlock StateBytes(SingerProcessor& processor) {
    juce::MemoryBlock bytes;
    processor.getStateInformation(bytes);
    return bytes;
}

// Writes a tempo track at index 0, four notes (60 to 63) at index 1 and two notes of pitch 70 at
// index 2. The note counts differ so that a test can tell from the loaded number which track was
// taken. firstClock shifts only the four notes, which lets a test start them off the grid.
void WriteMidi(const juce::File& target, int type, int firstClock) {
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    juce::MidiMessageSequence conductor;
    // The integer division gives 666666 microseconds a quarter note, which reads back as about
    // 90.0001 BPM, so tests compare the tempo with a tolerance.
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(static_cast<int>(60000000 / 90)), 0);
    juce::MidiMessageSequence first, second;
    for (int i = 0; i < 4; ++i) {
        first.addEvent(juce::MidiMessage::noteOn(1, 60 + i, 0.8f), firstClock + i * 960);
        first.addEvent(juce::MidiMessage::noteOff(1, 60 + i), firstClock + i * 960 + 900);
    }
    for (int i = 0; i < 2; ++i) {
        second.addEvent(juce::MidiMessage::noteOn(1, 70, 0.8f), i * 960);
        second.addEvent(juce::MidiMessage::noteOff(1, 70), i * 960 + 900);
    }
    file.addTrack(conductor);
    file.addTrack(first);
    file.addTrack(second);
    // A JUCE file stream opens an existing file at its end, so without the delete the song would
    // be written behind the old content.
    target.deleteFile();
    juce::FileOutputStream out(target);
    ASSERT_TRUE(file.writeTo(out, type));
}

}  // namespace

TEST(ScoreFileDrop, MusicXmlYesTakesTheFileMarksNoKeepsTheSongsCancelLoadsNothing) {
    const struct {
        const char* what;
        Answer answer;
        bool loads;
        bool fileTempo;
    } cases[] = {
        {"Yes", Answer::Yes, true, true},
        {"No", Answer::No, true, false},
        {"Cancel", Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        DropFixture drop;
        const int notes = drop.Notes();
        const double tempo = drop.FirstTempo();
        // The file's tempo is 100, so a song already at 100 could not show whether Yes or No was
        // followed.
        ASSERT_NE(tempo, 100.0);
        drop.answer = c.answer;
        drop.Drop(MusicXmlSong());
        // Comparing the whole list also checks that the question came exactly once.
        EXPECT_EQ(drop.questions, juce::StringArray("Load MusicXML: Load tempo, time signature, and key signature?"))
            << c.what;
        // A load is an undoable action, so an empty history after Cancel shows that the track was
        // not touched.
        EXPECT_EQ(drop.Undo().canUndo(), c.loads) << c.what;
        EXPECT_EQ(drop.FirstTempo(), c.fileTempo ? 100.0 : tempo) << c.what;
        if (!c.loads) continue;
        EXPECT_NE(drop.Notes(), notes) << c.what;
        EXPECT_EQ(drop.Undo().getUndoDescription(), "Load MusicXML") << c.what;
        // One undo has to bring back both notes and tempo and leave nothing further to undo, which
        // shows that the load was a single step.
        ASSERT_TRUE(drop.Undo().undo()) << c.what;
        drop.window.Pump(20);
        EXPECT_EQ(drop.Notes(), notes) << c.what;
        EXPECT_EQ(drop.FirstTempo(), tempo) << c.what;
        EXPECT_FALSE(drop.Undo().canUndo()) << c.what << ": one step";
    }
}

TEST(ScoreFileDrop, AnUnknownOrSecondaryFileLoadsNothing) {
    DropFixture drop;
    const juce::String xml = MusicXmlSong().getFullPathName();
    // The first file decides: its last extension is .txt, so the drag is refused although a
    // MusicXML file follows.
    EXPECT_FALSE(drop.window.Content().isInterestedInFileDrag({"/songs/song.mid.txt", xml}));
    // filesDropped is called without the interest check here, so it has to turn the files away by
    // itself.
    drop.window.Content().filesDropped({"/songs/song.mid.txt", xml}, 0, 0);
    // A folder is refused as well, although it holds the song.
    drop.window.Content().filesDropped({MusicXmlSong().getParentDirectory().getFullPathName()}, 0, 0);
    EXPECT_TRUE(drop.questions.isEmpty());
    EXPECT_FALSE(drop.Undo().canUndo());
    // Of three files only the first counts.
    drop.window.Content().filesDropped({xml, "/songs/other.mid", "/songs/third.ust"}, 0, 0);
    EXPECT_EQ(drop.questions.size(), 1);
    EXPECT_EQ(drop.Undo().getUndoDescription(), "Load MusicXML");
}

TEST(ScoreFileDrop, StoredTracksAndMobileProjectsLoadAsOneStepAndDamagedOnesSaySo) {
    DropFixture drop;
    const juce::MemoryBlock original = StateBytes(drop.window.Processor());
    const int notes = drop.Notes();
    // Another song first, so that the stored one is seen coming back.
    drop.Drop(MusicXmlSong());
    ASSERT_NE(drop.Notes(), notes);
    // With the first load's step cleared, an undo step seen later can only come from the stored
    // track.
    drop.Undo().clearUndoHistory();
    const int other = drop.Notes();

    const juce::TemporaryFile stored(".nwsprj");
    ASSERT_TRUE(stored.getFile().replaceWithData(original.getData(), original.getSize()));
    drop.Drop(stored.getFile());
    // Index 0 is the question of the MusicXML drop above.
    EXPECT_EQ(drop.questions[1], "Load nwsprj: Load tempo, time signature, and key signature?");
    EXPECT_EQ(drop.Notes(), notes);
    // The stored voice is the one the editor already uses, so no substitute is needed.
    EXPECT_EQ(drop.notices, 0);
    ASSERT_TRUE(drop.Undo().canUndo());
    ASSERT_TRUE(drop.Undo().undo());
    drop.window.Pump(20);
    EXPECT_EQ(drop.Notes(), other);
    EXPECT_FALSE(drop.Undo().canUndo());

    juce::ValueTree inner;
    {
        juce::MemoryOutputStream wrapped;
        juce::ValueTree project("MobileSongEditor");
        juce::ValueTree singer("MobileSinger");
        // The mobile project carries the same state bytes as a binary property of its singer
        // child, and the loader has to unwrap them from under exactly this key.
        singer.setProperty("ModileSingerData", juce::var(original), nullptr);
        project.appendChild(singer, nullptr);
        project.writeToStream(wrapped);
        const juce::TemporaryFile mobile(".nwmsln");
        ASSERT_TRUE(mobile.getFile().replaceWithData(wrapped.getData(), wrapped.getDataSize()));
        drop.Drop(mobile.getFile());
        EXPECT_EQ(drop.questions[2], "Load nwmsln: Load tempo, time signature, and key signature?");
        EXPECT_EQ(drop.Notes(), notes);
        ASSERT_TRUE(drop.Undo().undo());
        drop.window.Pump(20);
        EXPECT_EQ(drop.Notes(), other);
    }

    // Both files have a known extension but unusable content: one is cut to half its bytes, the
    // other holds text where the state's binary block belongs.
    const struct {
        const char* what;
        const char* extension;
        juce::MemoryBlock bytes;
        const char* message;
    } damaged[] = {
        {"a stored track cut short", ".nwsprj", juce::MemoryBlock(original.getData(), original.getSize() / 2),
         "Failed to Load nwsprj."},
        {"a mobile project holding a string", ".nwmsln",
         [] {
             juce::ValueTree project("MobileSongEditor");
             juce::ValueTree singer("MobileSinger");
             singer.setProperty("ModileSingerData", "StateInformation", nullptr);
             project.appendChild(singer, nullptr);
             juce::MemoryOutputStream out;
             project.writeToStream(out);
             return out.getMemoryBlock();
         }(),
         "Failed to Load nwmsln."},
    };
    for (const auto& c : damaged) {
        const juce::TemporaryFile file(c.extension);
        ASSERT_TRUE(file.getFile().replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        drop.questions.clear();
        drop.Drop(file.getFile());
        // The file is read before the user is asked, so a damaged one brings the failure message
        // and no question.
        EXPECT_TRUE(drop.questions.isEmpty()) << c.what;
        EXPECT_EQ(drop.Status(), c.message) << c.what;
        EXPECT_EQ(drop.window.statusBar.GetKind(), StatusBar::Kind::Failure) << c.what;
        // The song in place before the drop stays, which here is the MusicXML one that the last
        // undo restored.
        EXPECT_EQ(drop.Notes(), other) << c.what;
        EXPECT_FALSE(drop.Undo().canUndo()) << c.what;
    }
}

TEST(ScoreFileDrop, AStoredTrackWhoseVoiceIsNotInstalledBringsTheNotice) {
    DropFixture drop;
    const juce::MemoryBlock bytes = StateBytes(drop.window.Processor());
    juce::ValueTree state = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    // The stored voice is taken out before another goes in, so the state does not name two.
    state.removeChild(state.getChildWithName("VoiceInformation"), nullptr);
    state.appendChild(SongTrackTesting::MakeVoice("Elsewhere"), nullptr);
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    const juce::TemporaryFile stored(".nwsprj");
    ASSERT_TRUE(stored.getFile().replaceWithData(out.getData(), out.getDataSize()));
    drop.Drop(stored.getFile());
    // A voice that is not installed does not stop the load: the notice comes once and the song
    // still arrives as an undoable step.
    EXPECT_EQ(drop.notices, 1);
    EXPECT_TRUE(drop.Undo().canUndo());
}

TEST(ScoreFileDrop, MidiThroughItsDialog) {
    // The upper-case extension checks that letter case does not matter when the format is chosen.
    const juce::TemporaryFile midi(".MID");
    WriteMidi(midi.getFile(), 1, 130);
    {
        // Quantize off: the load gets the finest grid and the setting is kept off; of two
        // ticked tracks only the first loads.
        DropFixture drop;
        // Set to true first, so that the false expected below must come from this import.
        Config::GetInstance().SetNeedToQuantize(true);
        drop.onDialog = [&] {
            auto* setting = drop.loader.GetMidiImportSetting();
            ASSERT_NE(setting, nullptr);
            // No notification is sent, so the setting has to be read from the button when the
            // dialog ends, not stored by a click.
            setting->GetAutoQuantizeButton().setToggleState(false, juce::dontSendNotification);
            // The track buttons form a radio group; taking them out of it lets two be ticked
            // together.
            for (int i = 0; i < setting->GetNumTrackButtons(); ++i) setting->GetTrackButton(i).setRadioGroupId(0);
            setting->GetTrackButton(1).setToggleState(true, juce::dontSendNotification);
            setting->GetTrackButton(2).setToggleState(true, juce::dontSendNotification);
        };
        drop.Drop(midi.getFile());
        EXPECT_EQ(drop.dialogs, juce::StringArray("MIDI Import Setting"));
        EXPECT_FALSE(Config::GetInstance().GetNeedToQuantize());
        // Four notes are the first ticked track alone; both tracks together would give six.
        ASSERT_EQ(drop.Notes(), 4);
        const int clock = drop.Track().GetScore().noteTrack.GetEvent(0)[ScoreIds::Clock];
        // The first note was written at 130, which is no multiple of 40, so it must have been
        // moved to the fine grid. Rounded to a grid of 240 it would land on 240, which the next
        // check rules out.
        EXPECT_EQ(clock % 40, 0);
        EXPECT_LT(clock, 240);
        EXPECT_EQ(drop.Undo().getUndoDescription(), "Load MIDI");
        EXPECT_NEAR(drop.FirstTempo(), 90.0, 0.01);
        ASSERT_TRUE(drop.Undo().undo());
        drop.window.Pump(20);
        EXPECT_NE(drop.Notes(), 4);
        EXPECT_FALSE(drop.Undo().canUndo());
    }
    {
        // Cancelled: nothing.
        DropFixture drop;
        const int notes = drop.Notes();
        drop.dialogResult = 0;
        drop.Drop(midi.getFile());
        EXPECT_EQ(drop.Notes(), notes);
        EXPECT_FALSE(drop.Undo().canUndo());
    }
    {
        DropFixture drop;
        // The same song as a type 2 file is refused, so the type alone decides here.
        const juce::TemporaryFile typeTwo(".mid");
        WriteMidi(typeTwo.getFile(), 2, 0);
        const juce::TemporaryFile empty(".midi");
        ASSERT_TRUE(empty.getFile().replaceWithText(""));
        // A readable song followed by more than a MIDI file can hold is refused unread.
        const juce::TemporaryFile huge(".mid");
        WriteMidi(huge.getFile(), 1, 0);
        std::filesystem::resize_file(huge.getFile().getFullPathName().toStdString(),
                                     static_cast<std::uintmax_t>(kMaxMidiFileBytes + 1));
        for (const auto* file : {&typeTwo, &empty, &huge}) {
            // All three files give the same message, so it is cleared each time; otherwise the
            // first failure would pass for the later ones.
            drop.window.statusBar.SetMessage(StatusBar::Kind::None, {}, 0);
            drop.Drop(file->getFile());
            EXPECT_EQ(drop.Status(), "Failed to read MIDI file.");
        }
        // The files are refused before the import dialog opens.
        EXPECT_TRUE(drop.dialogs.isEmpty());
        EXPECT_FALSE(drop.Undo().canUndo());
    }
}

TEST(ScoreFileDrop, QspThroughItsDialogAndItsFailures) {
    DropFixture drop;
    nwsynthesisdata::NWSingerData written;
    // The project is written from the track itself, so loading entry 0 returns the same number of
    // notes and the undo text has to show that a load took place.
    ASSERT_TRUE(drop.Track().WriteSingerData(written));
    nwsynthesisdata::NWSynthesisDataManager manager;
    manager.SetSingerData(0, written);
    // An audio track as the second entry.
    nwsynthesisdata::NWAudioEvent event;
    event.path = "drum.wav";
    manager.SetNotes(1, {event});
    const juce::TemporaryFile qsp(".qsp");
    {
        std::ostringstream xml;
        ASSERT_EQ(manager.SaveXml(xml), 0u);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(qsp.getFile().getFullPathName().toStdString(), std::ios::binary) << xml.str();
    }
    // With two entries, result 1 picks entry 0, result 2 the audio entry, and 3 points past the
    // end, as the loop below relies on.
    ASSERT_EQ(GetImportPreviewData(qsp.getFile().getFullPathName(), ImportPreviewData::kQspXml).manager->GetSize(), 2u);
    const int notes = drop.Notes();
    // The dialog's other results: cancelled, the audio entry, or an entry the file does not hold.
    for (const int result : {0, 2, 3, -1}) {
        drop.dialogResult = result;
        drop.Drop(qsp.getFile());
        EXPECT_FALSE(drop.Undo().canUndo()) << result;
        // Such a result is dropped silently: it is not reported as a failure to read the file.
        EXPECT_TRUE(drop.Status().isEmpty()) << result;
    }
    ASSERT_NE(drop.loader.GetFileImportSetting(), nullptr);
    drop.dialogResult = 1;
    drop.Drop(qsp.getFile());
    EXPECT_EQ(drop.dialogs[0], "QSP Import Setting");
    EXPECT_EQ(drop.Undo().getUndoDescription(), "Load QSP File");
    EXPECT_EQ(drop.Notes(), notes);
    ASSERT_TRUE(drop.Undo().undo());
    EXPECT_FALSE(drop.Undo().canUndo());
    EXPECT_EQ(drop.Notes(), notes);

    const juce::TemporaryFile garbage(".qsp");
    ASSERT_TRUE(garbage.getFile().replaceWithText("not a project"));
    drop.Drop(garbage.getFile());
    EXPECT_EQ(drop.Status(), "Failed to read QSP file.");
    // The path does not exist, so this reaches the reader's failure through filesDropped itself.
    drop.window.Content().filesDropped({"/nonexistent/song.qspt"}, 0, 0);
    EXPECT_EQ(drop.Status(), "Failed to read QSP file.");
}

TEST(ScoreFileDrop, UstAsksForTheTempo) {
    const juce::TemporaryFile ust(".ust");
    ASSERT_TRUE(ust.getFile().replaceWithText("[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=100.00\n"
                                              "[#0000]\nLength=480\nLyric=ka\nNoteNum=60\n"
                                              "[#0001]\nLength=480\nLyric=ra\nNoteNum=62\n[#TRACKEND]\n"));
    // Each answer gets a new fixture, so the song, tempo and undo history start the same each
    // time.
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        DropFixture drop;
        const double tempo = drop.FirstTempo();
        drop.answer = answer;
        drop.Drop(ust.getFile());
        // For this format the question is about the tempo alone, not the signatures.
        EXPECT_EQ(drop.questions, juce::StringArray("Load UST: Load tempo?"));
        if (answer == Answer::Cancel) {
            EXPECT_FALSE(drop.Undo().canUndo());
            continue;
        }
        // Exactly the file's two notes remain, so a load replaces the song's notes and does not
        // add to them.
        EXPECT_EQ(drop.Notes(), 2);
        EXPECT_EQ(drop.Undo().getUndoDescription(), "Load UST File");
        EXPECT_NEAR(drop.FirstTempo(), answer == Answer::Yes ? 100.0 : tempo, 0.01);
        ASSERT_TRUE(drop.Undo().undo());
        drop.window.Pump(20);
        EXPECT_NE(drop.Notes(), 2);
        EXPECT_NEAR(drop.FirstTempo(), tempo, 0.01);
        EXPECT_FALSE(drop.Undo().canUndo());
    }
    DropFixture drop;
    drop.window.Content().filesDropped({"/nonexistent/song.ust"}, 0, 0);
    EXPECT_EQ(drop.Status(), "Failed to read UST file.");
}

// Keeps the loader's callback, closes the editor that owns the loader and only then answers. The
// callback has to notice that its loader is gone; the track outlives the editor, so its undo
// history can still be checked.
TEST(ScoreFileDrop, AnAnswerAfterTheEditorHasGoneDoesNothing) {
    auto drop = std::make_unique<DropFixture>();
    ScoreFileDropLoader::AnswerCallback later;
    // Storing the callback leaves the question open, as it is while the user is still thinking.
    drop->loader.SetAsker([&](const juce::String&, const juce::String&, auto done) { later = std::move(done); });
    drop->Drop(MusicXmlSong());
    ASSERT_TRUE(later != nullptr);
    drop->window.CloseEditor();
    later(Answer::Yes);
    EXPECT_FALSE(drop->Undo().canUndo());
}

// A project that reads well but holds no singer gets its own message, distinct from the one for an
// unreadable file, and no dialog.
TEST(ScoreFileDrop, ASongDataFileWithoutASingerTrackSaysSo) {
    DropFixture drop;
    nwsynthesisdata::NWSynthesisDataManager empty;
    const juce::TemporaryFile qsp(".qsp");
    {
        std::ostringstream xml;
        ASSERT_EQ(empty.SaveXml(xml), 0u);
        std::ofstream(qsp.getFile().getFullPathName().toStdString(), std::ios::binary) << xml.str();
    }
    ASSERT_EQ(GetImportPreviewData(qsp.getFile().getFullPathName(), ImportPreviewData::kQspXml).status,
              ImportPreviewData::kNoSingerTrack);
    drop.Drop(qsp.getFile());
    EXPECT_EQ(drop.Status(), "No singer track in QSP file.");
    EXPECT_TRUE(drop.dialogs.isEmpty());
}

namespace {

// Returns the first desktop window of the given type, or null. Tests ask for it while a single
// window of that type is expected.
template <typename Window>
Window* FindTopLevel() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<Window*>(desktop.getComponent(i))) return window;
    return nullptr;
}

// Searches depth first and compares the visible text, so a button nested in panels is found too;
// null means that no button has that text.
juce::Button* ButtonNamed(juce::Component& parent, const juce::String& text) {
    for (auto* child : parent.getChildren()) {
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* inner = ButtonNamed(*child, text)) return inner;
    }
    return nullptr;
}

}  // namespace

// Uses no DropFixture, so the loader's own question and dialog open on the desktop, once in the
// dark look and once in the light one.
TEST(ScoreFileDrop, TheRealQuestionAndDialogOnTheDisplay) {
    for (const bool dark : {true, false}) {
        SongEditorWindow window(MakeStandInSongTrack(), 1600, 900, dark);
        const double tempo = [&] {
            double t = 0.0;
            window.Track().GetScore().tempoTrack->GetTempoAt(0, t);
            return t;
        }();
        window.Content().filesDropped({MusicXmlSong().getFullPathName()}, 0, 0);
        // The question opens later, through the message loop, so the test pumps until it is there.
        ASSERT_TRUE(TestWindow::PumpUntil([] { return FindTopLevel<juce::AlertWindow>() != nullptr; }));
        auto* question = FindTopLevel<juce::AlertWindow>();
        EXPECT_EQ(question->getName(), "Load MusicXML");
        SaveScreenshot(question->createComponentSnapshot(question->getLocalBounds(), true, 1.0f),
                       dark ? "drop_question_dark" : "drop_question_light");
        auto* no = ButtonNamed(*question, "No");
        ASSERT_NE(no, nullptr);
        // triggerClick only posts the click; the load follows while the next line pumps.
        no->triggerClick();
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.Track().GetUndoManager().canUndo(); }));
        double after = 0.0;
        window.Track().GetScore().tempoTrack->GetTempoAt(0, after);
        EXPECT_EQ(after, tempo) << "No keeps the song's tempo";

        const juce::TemporaryFile midi(".mid");
        WriteMidi(midi.getFile(), 1, 0);
        window.Content().filesDropped({midi.getFile().getFullPathName()}, 0, 0);
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.Content().GetDropLoader().GetOpenDialog() != nullptr; }));
        auto* dialog = window.Content().GetDropLoader().GetOpenDialog();
        EXPECT_EQ(dialog->getName(), "MIDI Import Setting");
        TestWindow::Pump(50);
        SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f),
                       dark ? "drop_midi_dialog_dark" : "drop_midi_dialog_light");
        auto* setting = window.Content().GetDropLoader().GetMidiImportSetting();
        ASSERT_NE(setting, nullptr);
        setting->GetTrackButton(1).setToggleState(true, juce::sendNotification);
        setting->GetImportButton().triggerClick();
        // canUndo would already be true from the MusicXML load, so the wait is for the name of the
        // newest step.
        ASSERT_TRUE(TestWindow::PumpUntil(
            [&] { return window.Track().GetUndoManager().getUndoDescription() == "Load MIDI"; }));
        EXPECT_EQ(window.Track().GetScore().noteTrack.GetNumEvents(), 4);
        // The loader gives up its dialog once the import is done, so the pointer taken above must
        // not be used from here on.
        EXPECT_EQ(window.Content().GetDropLoader().GetOpenDialog(), nullptr);
    }
}

TEST(ScoreFileDrop, SvpThroughItsDialogAsOneStep) {
    // Two quarter notes at 90 BPM (a quarter note is 705,600,000 of the file's units).
    const juce::TemporaryFile svp(".svp");
    ASSERT_TRUE(svp.getFile().replaceWithText(
        R"({"time": {"meter": [{"index": 0, "numerator": 4, "denominator": 4}], "tempo": [{"position": 0, "bpm": 90.0}]},)"
        R"( "tracks": [{"name": "voice", "mainRef": {}, "mainGroup": {"notes": [)"
        R"({"onset": 0, "duration": 705600000, "pitch": 60, "lyrics": "la"},)"
        R"({"onset": 705600000, "duration": 705600000, "pitch": 62, "lyrics": "li"}]}}]})"));
    DropFixture drop;
    const int notes = drop.Notes();
    drop.Drop(svp.getFile());
    EXPECT_EQ(drop.dialogs, juce::StringArray("SVP Import Setting"));
    // The default dialog result 1 accepts the import, and the file's two notes replace the song's.
    EXPECT_EQ(drop.Notes(), 2);
    EXPECT_NEAR(drop.FirstTempo(), 90.0, 0.01);
    EXPECT_EQ(drop.Undo().getUndoDescription(), "Load SVP File");
    ASSERT_TRUE(drop.Undo().undo());
    drop.window.Pump(20);
    EXPECT_EQ(drop.Notes(), notes);
    EXPECT_FALSE(drop.Undo().canUndo());

    const juce::TemporaryFile broken(".svp");
    ASSERT_TRUE(broken.getFile().replaceWithText("{ not json"));
    drop.Drop(broken.getFile());
    EXPECT_EQ(drop.Status(), "Failed to read SVP file.");
}

TEST(ScoreFileDrop, AMusicXmlTheTrackRefusesSaysSoAndChangesNothing) {
    DropFixture drop;
    const int notes = drop.Notes();
    const juce::TemporaryFile broken(".musicxml");
    ASSERT_TRUE(broken.getFile().replaceWithText("<score-partwise><part"));
    // The fixture's default answer is Yes, so nothing is cancelled here: the broken XML itself
    // makes the load fail.
    drop.Drop(broken.getFile());
    EXPECT_EQ(drop.Status(), "Failed to Load MusicXML.");
    EXPECT_EQ(drop.Notes(), notes);
    EXPECT_FALSE(drop.Undo().canUndo());
}

TEST(ScoreFileDrop, AnOpenImportDialogClosesWithTheEditor) {
    SongEditorWindow window(MakeStandInSongTrack());
    const juce::TemporaryFile midi(".mid");
    WriteMidi(midi.getFile(), 1, 0);
    window.Content().filesDropped({midi.getFile().getFullPathName()}, 0, 0);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.Content().GetDropLoader().GetOpenDialog() != nullptr; }));
    // A SafePointer turns null when its component is deleted, so the check below can tell a
    // destroyed dialog from one merely hidden; a raw pointer would dangle.
    juce::Component::SafePointer<juce::DialogWindow> dialog(window.Content().GetDropLoader().GetOpenDialog());
    window.CloseEditor();
    // Gives a deletion that was only posted time to run.
    TestWindow::Pump(50);
    EXPECT_EQ(dialog.getComponent(), nullptr);
    EXPECT_EQ(FindTopLevel<juce::DialogWindow>(), nullptr);
    // Closing the editor counts as a cancel, not as an import.
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
}

}  // namespace cantelo
