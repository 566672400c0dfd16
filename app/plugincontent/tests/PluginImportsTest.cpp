/*
 * Checks how the plugin's content view takes in song and project files, through
 * ImportFileByExtension and through a file drop. The helpers write small inputs into a shared
 * folder, a test hands one to the window, and AcceptDialog presses Import where a dialog is
 * waiting. The result is then read back from the undo history, the status bar and the window's
 * processor. A new undo step is the sign of a song that loaded, so ResetTrack runs between imports
 * into the same window; otherwise the traces of one would answer for the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/common/MobileProjectFile.h"
#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/Screenshots.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

juce::File ImportFolder() {
    // The tests share this folder and some of its file names, so a writer has to replace what an
    // earlier call left rather than add to it.
    const juce::File folder = SongTrackTesting::FreezeFolder().getChildFile("menu-imports");
    folder.createDirectory();
    return folder;
}

// A folder that does not exist gives an empty array rather than a failure, which lets a test
// notice the absent corpus and skip.
juce::Array<juce::File> CorpusOf(const char* folder, const char* pattern) {
    juce::Array<juce::File> files =
        juce::File(CANTELO_CORPUS_DIR)
            .getChildFile(folder)
            .findChildFiles(juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no);
    // The order in which a directory is listed is not guaranteed. Sorting makes a pick by index,
    // such as every 40th file, land on the same files each run.
    files.sort();
    return files;
}

juce::MidiMessage Lyric(const std::string& text, double tick) {
    // A MIDI meta event is 0xff, a type (0x05 is lyric), a length and the bytes. The length is
    // written as a single byte, which is valid for at most 127 bytes of text, since a set high bit
    // would announce a further length byte.
    std::vector<juce::uint8> data{0xff, 0x05, static_cast<juce::uint8>(text.size())};
    data.insert(data.end(), text.begin(), text.end());
    juce::MidiMessage message(data.data(), static_cast<int>(data.size()), tick);
    return message;
}

// Two notes at 960 ticks a quarter, with a tempo of 90 on a track of its own; written as
// a file of the given type.
juce::File WriteMidi(const juce::String& name, int type) {
    juce::MidiMessageSequence conductor, notes;
    // Tempo is stored as whole microseconds per quarter note: 60000000 / 90 truncates to 666666,
    // which reads back as about 90.00009 rather than exactly 90. Comparisons with this file's
    // tempo have to allow for that.
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / 90), 0);
    conductor.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);
    notes.addEvent(Lyric(SongTrackTesting::kSa, 960), 960);
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 960);
    notes.addEvent(juce::MidiMessage::noteOff(1, 60), 1920);
    notes.addEvent(Lyric(SongTrackTesting::kKu, 1920), 1920);
    notes.addEvent(juce::MidiMessage::noteOn(1, 62, static_cast<juce::uint8>(100)), 1920);
    notes.addEvent(juce::MidiMessage::noteOff(1, 62), 2880);
    notes.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(960);
    midi.addTrack(conductor);
    midi.addTrack(notes);
    const juce::File file = ImportFolder().getChildFile(name);
    // FileOutputStream opens an existing file at its end, so without the delete a second call with
    // the same name would append a second MIDI file to the first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    EXPECT_TRUE(midi.writeTo(out, type));
    // The stream is a local, so it is flushed and closed as the function returns, before the
    // caller can open the file.
    return file;
}

// The song of a stand-in track written by the synthesis-data writer.
juce::File WriteQsp(Singer& source, const juce::String& name) {
    nwsynthesisdata::NWSingerData data;
    EXPECT_TRUE(source.WriteSingerData(data));
    nwsynthesisdata::NWSynthesisDataManager manager;
    manager.SetSingerData(0, data);
    std::ostringstream xml;
    // SaveXml reports success as 0.
    EXPECT_EQ(manager.SaveXml(xml), 0u);
    const juce::File file = ImportFolder().getChildFile(name);
    EXPECT_TRUE(file.replaceWithText(juce::String::fromUTF8(xml.str().c_str())));
    return file;
}

// Wraps a processor state, as binary data, in a singer node under the project root. Importing the
// result should hand the processor exactly this block again, without the wrapping.
juce::File WriteMobileProject(const juce::MemoryBlock& state, const juce::String& name) {
    juce::ValueTree singer(MobileProject::kSinger);
    singer.setProperty(MobileProject::kSingerData, state, nullptr);
    juce::ValueTree project(MobileProject::kRoot);
    project.appendChild(singer, nullptr);
    const juce::File file = ImportFolder().getChildFile(name);
    EXPECT_TRUE(MobileProject::Write(project, file).wasOk());
    return file;
}

juce::String Status(PluginContentWindow& window) {
    return window.Content().GetStatusBar().GetText();
}

juce::String Tempos(Singer& singer) {
    juce::StringArray out;
    for (const auto& tempo : singer.GetScore().tempoTrack->tree)
        out.add(tempo[ScoreIds::Clock].toString() + "@" + tempo[ScoreIds::Tempo].toString());
    return out.joinIntoString(" ");
}

// Clears the evidence of an earlier import, not its effect: the notes and tempo marks already in
// the track stay. The processor's stateRead is left alone too, so a test that reads it resets it
// itself.
void ResetTrack(PluginContentWindow& window) {
    window.Track().GetUndoManager().clearUndoHistory();
    window.Content().GetStatusBar().SetMessage(StatusBar::Kind::None, {}, 0);
    window.processor.calls.clear();
}

// Clicks the dialog's Import when the import showed one.
void AcceptDialog(PluginContentWindow& window) {
    // The MIDI dialog may exist without being the one on show, so it is clicked only when it is
    // the panel's content and the panel is visible. With no dialog open this function does
    // nothing, which lets callers use it after any kind of import.
    if (auto* midi = window.Content().GetMidiImportDialog(); midi != nullptr &&
                                                             window.Content().GetDialogPanel().GetContent() == midi &&
                                                             window.Content().GetDialogPanel().isVisible())
        window.Click(midi->GetImportButton());
    // The panel's content is asked for again here because the click above may have changed it. The
    // cast gives null for an empty panel or another kind of dialog.
    if (auto* choice = dynamic_cast<FileImportSettingComponent*>(window.Content().GetDialogPanel().GetContent());
        choice != nullptr && window.Content().GetDialogPanel().isVisible())
        window.Click(choice->GetImportButton());
}

}  // namespace

TEST(PluginImports, EachKindLoadsAsOneUndoStepFromTheMenuAndFromADrop) {
    PluginContentWindow window(MakeStandInPluginTrack());
    juce::MemoryBlock state;
    // The state is taken before any import, so the same bytes serve as file content and as the
    // expected value in both passes.
    window.processor.GetState(state);
    const juce::File qsp = WriteQsp(window.Track(), "own.qsp");
    const juce::File midi = WriteMidi("own.mid", 1);
    const juce::File trackData = ImportFolder().getChildFile("own.nwsprj");
    ASSERT_TRUE(trackData.replaceWithData(state.getData(), state.getSize()));
    const juce::File mobile = WriteMobileProject(state, "own.nwmsln");

    juce::Array<juce::File> scores{qsp, midi};
    for (const char* corpus : {"ust", "svp"}) scores.addArray(CorpusOf(corpus, "*"));
    const juce::Array<juce::File> xml = CorpusOf("musicxml", "*");
    // Takes a sample of the MusicXML files to keep the run short: of 85 files, those at 0, 40 and
    // 80.
    for (int i = 0; i < xml.size(); i += 40) scores.add(xml[i]);
    // The two files written above are always in the list, so a size of 2 means that the corpus
    // gave nothing.
    if (scores.size() <= 2) GTEST_SKIP() << "no corpus at " << CANTELO_CORPUS_DIR;

    int loaded = 0;
    for (const bool dropped : {false, true}) {
        for (const auto& file : scores) {
            SCOPED_TRACE(file.getFileName().toStdString() + (dropped ? " dropped" : " imported"));
            ResetTrack(window);
            if (dropped) {
                ASSERT_TRUE(window.Content().isInterestedInFileDrag({file.getFullPathName()}));
                window.Content().filesDropped({file.getFullPathName()}, 10, 10);
            } else {
                // The return value is not checked, because a corpus file may be refused; the
                // checks below accept either outcome.
                window.Content().ImportFileByExtension(file.getFullPathName());
            }
            AcceptDialog(window);
            const bool stepped = window.Track().GetUndoManager().canUndo();
            // Loaded in one step, or refused with a message and nothing changed.
            EXPECT_NE(stepped, Status(window).isNotEmpty()) << Status(window);
            if (!stepped) continue;
            ++loaded;
            // One description means one transaction, so a single undo takes back the whole import,
            // tempo and notes together.
            EXPECT_EQ(window.Track().GetUndoManager().getUndoDescriptions().size(), 1);
        }
        // The state files go to the processor as they are.
        for (const auto& file : {trackData, mobile}) {
            ResetTrack(window);
            // Without this the block read for the previous file would satisfy the comparison, as
            // both files carry the same state.
            window.processor.stateRead.reset();
            if (dropped)
                window.Content().filesDropped({file.getFullPathName()}, 10, 10);
            else
                EXPECT_TRUE(window.Content().ImportFileByExtension(file.getFullPathName()));
            EXPECT_EQ(window.processor.stateRead, state) << file.getFileName();
        }
    }
    // Counts loads over both passes. With 10 files there are 20 attempts and at least 11 must
    // load; as one pass can give no more than 10, neither the menu route nor the drop route can
    // fail entirely.
    EXPECT_GT(loaded, scores.size());
}

TEST(PluginImports, ExtensionsAreReadFromTheFileNameInAnyCase) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File upper = WriteMidi("SONG.MID", 1);
    EXPECT_TRUE(window.Content().ImportFileByExtension(upper.getFullPathName()));
    // For a MIDI file, true means that the dialog has opened, not that notes are loaded.
    EXPECT_NE(window.Content().GetMidiImportDialog(), nullptr);
    EXPECT_TRUE(window.Content().GetDialogPanel().isVisible());
    window.Content().CloseDialogPanel();

    // The only dot in "a.b/song" belongs to the folder. Looking for the last dot in the whole path
    // would find an extension where the file name has none.
    const juce::File dotted = ImportFolder().getChildFile("a.b").getChildFile("song");
    dotted.getParentDirectory().createDirectory();
    ASSERT_TRUE(dotted.replaceWithText("<score-partwise/>"));
    ResetTrack(window);
    EXPECT_FALSE(window.Content().ImportFileByExtension(dotted.getFullPathName()));
    EXPECT_FALSE(window.Content().isInterestedInFileDrag({dotted.getFullPathName()}));
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
    // A file without a known extension is turned down silently, unlike a file of a known kind that
    // cannot be read.
    EXPECT_EQ(Status(window), "");
}

TEST(PluginImports, AMidiFileOfTypeTwoIsRefused) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File typeTwo = WriteMidi("parallel.mid", 2);
    // Type 2 holds independent sequences rather than tracks that play together. The refusal comes
    // at reading, before a dialog opens, with the same message as for a damaged file.
    EXPECT_FALSE(window.Content().ImportFileByExtension(typeTwo.getFullPathName()));
    EXPECT_EQ(Status(window), "Failed to read MIDI file.");
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
}

TEST(PluginImports, WithTheHostTempoFollowedTheSongsTempoMarksStay) {
    PluginContentWindow window(MakeStandInPluginTrack(), 1024, 576, true, true, true);
    ASSERT_TRUE(window.Content().IsHostTempoFollowed());
    // Marks of the host's own, neither the file's tempo nor the default one.
    TempoTrack& hostTempo = *window.Track().GetScore().tempoTrack;
    hostTempo.Clear(nullptr);
    hostTempo.Add(TempoTrack::MakeEvent(0, 150.0), nullptr);
    hostTempo.Add(TempoTrack::MakeEvent(3840, 75.0), nullptr);
    const juce::String tempos = Tempos(window.Track());
    // Fixes the starting marks, so that the later comparisons cannot pass on an empty or default
    // tempo track.
    ASSERT_EQ(tempos, "0@150.0 3840@75.0");
    const juce::File midi = WriteMidi("tempo.mid", 1);
    ASSERT_TRUE(window.Content().ImportFileByExtension(midi.getFullPathName()));
    AcceptDialog(window);
    // Unchanged tempo marks prove something only if the import really loaded, hence the assertion
    // first.
    ASSERT_TRUE(window.Track().GetUndoManager().canUndo()) << Status(window);
    EXPECT_EQ(Tempos(window.Track()), tempos);

    ResetTrack(window);
    const juce::File song =
        juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/songs/japanese-song.musicxml");
    ASSERT_TRUE(window.Content().ImportFileByExtension(song.getFullPathName())) << Status(window);
    EXPECT_EQ(Tempos(window.Track()), tempos);

    // Not followed: the file's tempo comes in.
    PluginContentWindow free(MakeStandInPluginTrack());
    ASSERT_TRUE(free.Content().ImportFileByExtension(midi.getFullPathName()));
    AcceptDialog(free);
    // Looks for the start of the number only, as the stored 666666 microseconds give slightly more
    // than 90.
    EXPECT_TRUE(Tempos(free.Track()).contains("@90")) << Tempos(free.Track());
}

TEST(PluginImports, AProjectOfSeveralSingerTracksAsksWhichAndLoadsTheChosenOne) {
    const juce::File svp = juce::File(CANTELO_CORPUS_DIR).getChildFile("svp/utaformatix3__10tracks.svp");
    if (!svp.existsAsFile()) GTEST_SKIP() << "no corpus at " << CANTELO_CORPUS_DIR;
    PluginContentWindow window(MakeStandInPluginTrack());
    ASSERT_TRUE(window.Content().ImportFileByExtension(svp.getFullPathName()));
    auto* choice = dynamic_cast<FileImportSettingComponent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(window.Content().GetDialogPanel().isVisible());
    // Guards the click on index 1, the second track, below.
    ASSERT_GE(choice->GetNumTrackButtons(), 2);
    EXPECT_FALSE(choice->GetLoadMarksButton().isVisible());
    // The import call has already returned true, yet nothing may reach the track until Import is
    // clicked.
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
    window.Click(choice->GetTrackButton(1));
    window.Click(choice->GetImportButton());
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    // The chosen track has a single note, so its count and lyric tell it from the track's earlier
    // content and show which button took effect.
    ASSERT_EQ(window.Track().GetScore().noteTrack.GetNumEvents(), 1) << Status(window);
    EXPECT_EQ(window.Track().GetScore().noteTrack.GetEvent(0)[ScoreIds::Lyric].toString(), "\xe3\x81\x84");  // い
    EXPECT_EQ(window.Track().GetUndoManager().getUndoDescriptions().size(), 1);

    // Cancel loads nothing.
    ResetTrack(window);
    ASSERT_TRUE(window.Content().ImportFileByExtension(svp.getFullPathName()));
    // The dialog is looked up anew, since the second import may have put another component in the
    // panel and the old pointer may no longer be valid.
    choice = dynamic_cast<FileImportSettingComponent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(choice, nullptr);
    window.Click(choice->GetCancelButton());
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
}

TEST(PluginImports, UnreadableFilesSaySoAndChangeNothing) {
    PluginContentWindow window(MakeStandInPluginTrack());
    struct Case {
        const char* name;
        const char* content;
        const char* message;
    };
    // Each content breaks off at the start of its format: an unclosed tag, an open brace, a bare
    // header tag. The empty UST shows that an empty file counts as unreadable, not as a song
    // without notes.
    const Case cases[] = {{"broken.qsp", "<not", "Failed to read QSP file."},
                          {"broken.svp", "{", "Failed to read SVP file."},
                          {"broken.mid", "MThd", "Failed to read MIDI file."},
                          {"broken.ust", "", "Failed to read UST file."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTrack(window);
        const juce::File file = ImportFolder().getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithText(c.content));
        EXPECT_FALSE(window.Content().ImportFileByExtension(file.getFullPathName()));
        EXPECT_EQ(Status(window), c.message);
        EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
    }
}

// Each dropped file that does not load says so, with the load's own text where it gave one.
TEST(PluginImports, AFailedDropSaysSo) {
    PluginContentWindow window(MakeStandInPluginTrack());
    struct Case {
        const char* name;
        const char* content;
        const char* message;
    };
    // The two wordings mark two stages. An empty UST cannot be read at all, while no-notes.ust has
    // valid settings but nothing to sing, so it gets the general "Failed to Load" text.
    const Case cases[] = {{"broken.xml", "<not", "Failed to Load MusicXML."},
                          {"broken.musicxml", "<score-partwise/>", "Failed to Load MusicXML."},
                          {"broken.nwmsln", "not a project", "Failed to Load nwmsln."},
                          {"no-notes.ust", "[#SETTING]\nTempo=120.00\n", "Failed to Load UST."},
                          {"broken.ust", "", "Failed to read UST file."},
                          {"broken.qsp", "<not", "Failed to read QSP file."},
                          {"broken.mid", "MThd", "Failed to read MIDI file."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTrack(window);
        const juce::File file = ImportFolder().getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithText(c.content));
        // A broken file is still welcomed while it is dragged; its fault shows only once it is
        // dropped.
        ASSERT_TRUE(window.Content().isInterestedInFileDrag({file.getFullPathName()}));
        window.Content().filesDropped({file.getFullPathName()}, 10, 10);
        EXPECT_EQ(Status(window), c.message);
        EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
        // Both sides are character pointers, so without the String the comparison would be of
        // addresses, not of text.
        if (juce::String(c.name) == "broken.xml") {
            TestWindow::Pump(20);
            SaveScreenshot(window.Content().createComponentSnapshot(window.Content().getLocalBounds()),
                           "plugin_failed_drop");
        }
    }
}

TEST(PluginImports, WhileARecordingRunsNothingIsImportedOrDroppedAndOpenDialogsLoadNothing) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File qsp = WriteQsp(window.Track(), "recording.qsp");
    const juce::File midi = WriteMidi("recording.mid", 1);
    juce::MemoryBlock state;
    window.processor.GetState(state);
    const juce::File trackData = ImportFolder().getChildFile("recording.nwsprj");
    ASSERT_TRUE(trackData.replaceWithData(state.getData(), state.getSize()));
    // A dialog opened before the recording starts.
    ASSERT_TRUE(window.Content().ImportFileByExtension(midi.getFullPathName()));
    ASSERT_NE(window.Content().GetMidiImportDialog(), nullptr);
    // Placed after the dialog opens and before recording starts, so that the call list checked
    // below covers only what happens during the recording.
    ResetTrack(window);

    window.status.StartRecording();
    AcceptDialog(window);
    for (const auto& file : {qsp, midi, trackData}) {
        SCOPED_TRACE(file.getFileName());
        EXPECT_FALSE(window.Content().isInterestedInFileDrag({file.getFullPathName()}));
        // Dropped even though the drag was declined, to show that the drop handler refuses by
        // itself and does not lean on the earlier answer.
        window.Content().filesDropped({file.getFullPathName()}, 10, 10);
        EXPECT_FALSE(window.Content().ImportFileByExtension(file.getFullPathName()));
    }
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
    EXPECT_TRUE(window.processor.calls.empty());
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    // Refusal during a recording leaves no message, so silence here is expected.
    EXPECT_EQ(Status(window), "");

    // Ends the recording. The same QSP file now loads, which shows that the recording was the
    // cause of the refusal and not the file.
    window.status.SyncPlayStateWithHost();
    EXPECT_TRUE(window.Content().isInterestedInFileDrag({qsp.getFullPathName()}));
    EXPECT_TRUE(window.Content().ImportFileByExtension(qsp.getFullPathName()));
    EXPECT_TRUE(window.Track().GetUndoManager().canUndo());
}

TEST(PluginImports, AStateTheProcessorSideRefusesIsReportedAsAFailedLoad) {
    PluginContentWindow window(MakeStandInPluginTrack());
    juce::MemoryBlock state;
    window.processor.GetState(state);
    const juce::File trackData = ImportFolder().getChildFile("refused.nwsprj");
    ASSERT_TRUE(trackData.replaceWithData(state.getData(), state.getSize()));
    const juce::File mobile = WriteMobileProject(state, "refused.nwmsln");
    // Set only after both files are written from a good state, so the processor's answer is the
    // sole reason for the failure.
    window.processor.stateTaken = false;
    struct Case {
        juce::File file;
        const char* message;
    };
    for (const Case& c : {Case{trackData, "Failed to Load nwsprj."}, Case{mobile, "Failed to Load nwmsln."}}) {
        SCOPED_TRACE(c.file.getFileName());
        ResetTrack(window);
        EXPECT_FALSE(window.Content().ImportFileByExtension(c.file.getFullPathName()));
        EXPECT_EQ(Status(window), c.message);
        // Clears the message of the menu import; otherwise the drop could say nothing and still
        // pass, as both expect the same text.
        ResetTrack(window);
        window.Content().filesDropped({c.file.getFullPathName()}, 10, 10);
        EXPECT_EQ(Status(window), c.message);
    }
}

}  // namespace cantelo
