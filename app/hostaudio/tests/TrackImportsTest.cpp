/*
 * Checks what the controller takes in and gives out: MIDI, MusicXML, stored track data and whole
 * projects. The tests write small files or fill a data manager, import it, and look at the
 * resulting names, states, tempo and undo steps. Successful imports are expected to form one undo
 * step, while data that cannot be read leaves no track behind. The last test goes the other way
 * and reads an exported project back. The files lie in one shared folder and are overwritten in
 * place, so tests that need different content use different file names.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/common/TextFromBytes.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// Also the base folder against which the audio paths of a project are resolved. It is created on
// first use, and creating it again does no harm.
juce::File ImportFolder() {
    const juce::File folder = FreezeFolder().getSiblingFile("host-imports");
    folder.createDirectory();
    return folder;
}

// Names in track order; tests join them with "|", so an unnamed track shows as an empty piece.
juce::StringArray TrackNames(AudioController& controller) {
    juce::StringArray names;
    TrackInfo info;
    for (int i = 0; i < controller.GetTrackCount(); ++i)
        if (controller.GetTrackInfo(i, info)) names.add(info.name);
    return names;
}

double TempoAtStart(AudioController& controller) {
    double tempo = 0.0;
    controller.GetTempoTrack().GetTempoAt(0, tempo);
    return tempo;
}

// A song track's stored bytes with the version of the program that saved them.
juce::File TrackDataFile(AudioController& controller, const juce::String& name, const juce::String& version) {
    // The bytes come from track 0, which therefore has to be a song track when this is called.
    juce::MemoryBlock bytes;
    controller.GetSingerProcessor(0)->getStateInformation(bytes);
    juce::ValueTree state = SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize());
    // The stored version is overwritten and everything else kept, so the tests differ in the
    // version alone.
    state.setProperty("VersionOfAppFileSaved", version, nullptr);
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    const juce::File file = ImportFolder().getChildFile(name);
    file.replaceWithData(out.getData(), out.getDataSize());
    return file;
}

}  // namespace

TEST(TrackImports, MidiTracksAreNamedByTheCounterInTheGivenOrderAsOneStep) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    // Two names are drawn and thrown away, which moves the counter on so that the import has to
    // start at Singer3.
    controller.MakeTrackName(ITrackControl::SongTrack);
    controller.MakeTrackName(ITrackControl::SongTrack);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    for (int track = 0; track < 3; ++track) {
        juce::MidiMessageSequence sequence;
        sequence.addEvent(juce::MidiMessage::noteOn(1, 60 + track, 0.8f), 0.0);
        // At 480 ticks per quarter note this is one quarter note, its pitch differing from track
        // to track.
        sequence.addEvent(juce::MidiMessage::noteOff(1, 60 + track), 480.0);
        sequence.updateMatchedPairs();
        midi.addTrack(sequence);
    }
    controller.GetUndoManager().clearUndoHistory();
    // The file has no track 7. It is skipped without using up a name, so tracks 2 and 0 become
    // Singer3 and Singer4.
    controller.ImportMIDIData(midi, 120, {2, 7, 0}, true, 0, false, "la");
    EXPECT_EQ(TrackNames(controller).joinIntoString("|"), "Singer3|Singer4");
    EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions().joinIntoString("|"), "Load MIDI");
    controller.GetUndoManager().undo();
    EXPECT_EQ(controller.GetTrackCount(), 0);
    // Undo removes the tracks but does not turn back the counter, so no name is given out twice.
    EXPECT_EQ(controller.MakeTrackName(ITrackControl::SongTrack), "Singer5");
}

TEST(TrackImports, AMusicXmlTrackIsNamedAfterItsFileWithoutTheLastExtension) {
    HostEngine engine;
    // The file is not there: the track stays, empty, and the import says it did not load.
    EXPECT_FALSE(engine.controller.ImportMusicXML(ImportFolder().getChildFile("my.song.xml"), true, false, ""));
    // Just the last extension goes: "my.song.xml" becomes "my.song", not "my".
    EXPECT_EQ(TrackNames(engine.controller).joinIntoString("|"), "my.song");
    EXPECT_EQ(engine.controller.GetUndoManager().getUndoDescriptions().joinIntoString("|"), "Load MusicXML");
}

TEST(TrackImports, StoredTrackDataFromANewerProgramWarnsAndIsImportedAndDamagedBytesAreRefused) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    juce::StringArray warnings;
    // The callback keeps the warnings for the test; the import itself goes on without waiting for
    // an answer.
    controller.onNewerTrackData = [&](const juce::String& text) { warnings.add(text); };

    struct Case {
        const char* version;
        bool warns;
    };
    // 1.19 with or without further parts is accepted silently and 1.20 warns, so the limit lies
    // between them.
    for (const Case c : {Case{"1.20.0.0", true}, Case{"1.19.2.0", false}, Case{"1.19", false}}) {
        SCOPED_TRACE(c.version);
        // Cleared in each round, so the count below belongs to this version alone.
        warnings.clear();
        const int before = controller.GetTrackCount();
        ASSERT_TRUE(controller.ImportTrackData(TrackDataFile(controller, "lead.take.nwsprj", c.version), false));
        EXPECT_EQ(controller.GetTrackCount(), before + 1);
        EXPECT_EQ(TrackNames(controller)[before], "lead.take");
        EXPECT_NE(controller.GetSingerProcessor(before), nullptr);
        // A newer version leads to a warning, not a refusal: the import has already succeeded
        // above.
        ASSERT_EQ(warnings.size(), c.warns ? 1 : 0);
        if (c.warns) EXPECT_TRUE(warnings[0].contains("(1.20.0.0)"));
        // JUCE lists the latest step first.
        EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions()[0], "Load nwsprj");
    }

    const int before = controller.GetTrackCount();
    const juce::File damaged = ImportFolder().getChildFile("damaged.nwsprj");
    damaged.replaceWithText("not a song track");
    // Bytes that are no song track and a file that does not exist are both refused before a track
    // is made.
    EXPECT_FALSE(controller.ImportTrackData(damaged, false));
    EXPECT_FALSE(controller.ImportTrackData(ImportFolder().getChildFile("missing.nwsprj"), false));
    EXPECT_EQ(controller.GetTrackCount(), before);
}

TEST(TrackImports, StoredTrackDataTooLongToHoldIsRefusedAndLeavesNoTrackNorStep) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    ASSERT_TRUE(controller.ImportTrackData(TrackDataFile(controller, "first.nwsprj", "1.19"), false));
    controller.SetTrackName(1, "Renamed");
    // Undoing the rename leaves a step to redo, which the refused imports below must not destroy.
    controller.GetUndoManager().undo();

    juce::MemoryBlock bytes;
    controller.GetSingerProcessor(0)->getStateInformation(bytes);
    juce::MemoryOutputStream out;
    WithSongTooLongToHold(SingerProcessor::StateFromBytes(bytes.getData(), bytes.getSize())).writeToStream(out);
    const juce::File tooLong = ImportFolder().getChildFile("too.long.nwsprj");
    tooLong.replaceWithData(out.getData(), out.getDataSize());

    const juce::StringArray undoBefore = controller.GetUndoManager().getUndoDescriptions();
    // Both settings of the marks option must refuse the file in the same way.
    for (const bool skipMarks : {false, true}) {
        SCOPED_TRACE(skipMarks);
        EXPECT_FALSE(controller.ImportTrackData(tooLong, skipMarks));
        EXPECT_EQ(TrackNames(controller).joinIntoString("|"), "|first");
        // An UndoManager drops its redo steps as soon as a new action is performed. An import that
        // added a track and then took it back would therefore show here, even with the same undo
        // list.
        EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions(), undoBefore);
        // The undone rename is still there to redo.
        EXPECT_EQ(controller.GetUndoManager().getRedoDescription(), "Change Track Name");
    }
}

TEST(TrackImports, AProjectGivesItsTracksInOrderTheFirstSingersMarksAndAudioUnderTheBaseAsOneStep) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    const double tempoBefore = TempoAtStart(controller);

    nwsynthesisdata::NWSynthesisDataManager data;
    // Fills one row with a singer whose score holds a tempo mark and a rest, which is enough to
    // tell whose marks were used. The track info is given as name, volume, pan, solo and mute.
    const auto singerWithTempo = [&](uint64_t row, double tempo, const char* name, bool solo, bool mute) {
        nwsinger2::NWScore score;
        score.AddTempoMark(tempo);
        score.AddRest(1920);
        nwsynthesisdata::NWSingerData singer;
        singer.SetScore(score);
        data.SetSingerData(row, singer);
        data.SetTrackInfo(row, {name, -6.0, 0.5, solo, mute});
    };
    singerWithTempo(0, 150.0, "Lead", false, false);
    // The audio path is relative and is resolved against the base folder handed to the import.
    data.SetNotes(1, {{1.5, "Audio/take.wav"}});
    data.SetTrackInfo(1, {"Take", -3.0, -0.5, false, false});
    singerWithTempo(2, 90.0, "Choir", true, true);

    controller.GetUndoManager().clearUndoHistory();
    controller.ImportSynthesisData(data, false, -1, ImportFolder());
    ASSERT_EQ(TrackNames(controller).joinIntoString("|"), "Lead|Take|Choir");
    // The first singer's 150 wins over the 90 of the later one in row 2.
    EXPECT_EQ(TempoAtStart(controller), 150.0);
    TrackInfo info;
    ASSERT_TRUE(controller.GetTrackInfo(0, info));
    EXPECT_EQ(info.type, ITrackControl::SongTrack);
    EXPECT_EQ(info.volume, -6.0);
    EXPECT_EQ(info.pan, 0.5);
    ASSERT_TRUE(controller.GetTrackInfo(1, info));
    EXPECT_EQ(info.type, ITrackControl::AudioTrack);
    // Muted by the user, not by solo, so ending solo keeps it silent.
    ASSERT_TRUE(controller.GetTrackInfo(2, info));
    // Row 2 is stored as both solo and muted, and the mute wins.
    EXPECT_EQ(info.state, ITrackControl::Muted);
    ASSERT_EQ(controller.GetEventCount(1), 1);
    AudioEventInfo event;
    ASSERT_TRUE(controller.GetEventInfo(1, 0, event));
    EXPECT_EQ(event.path, ImportFolder().getChildFile("Audio/take.wav").getFullPathName());
    EXPECT_NEAR(event.offset, 1.5, 1e-3);
    EXPECT_EQ(controller.GetUndoManager().getUndoDescriptions().joinIntoString("|"), "Import");

    controller.GetUndoManager().undo();
    EXPECT_EQ(controller.GetTrackCount(), 0);
    // The single step covers the tempo as well as the tracks, so one undo takes back both.
    EXPECT_EQ(TempoAtStart(controller), tempoBefore);
}

// A project from elsewhere may hold any bytes in its names: an overlong form, a sequence
// cut short and a stray continuation byte become well-formed text, each byte kept.
TEST(TrackImports, MalformedUtf8InAProjectsTrackNamesAndAudioPathsBecomesWellFormedText) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    // A hexadecimal escape swallows every hex digit after it. The space and the end of the string
    // stop it here, as the k does in the path; a letter from a to f in such a place would change
    // the bytes.
    const std::string name = "Lead \xc0\xb0\xe3\x81 x\x80";
    const std::string path = "Audio/t\xc0\xb0ke.wav";
    nwsynthesisdata::NWSynthesisDataManager data;
    nwsinger2::NWScore score;
    score.AddRest(1920);
    nwsynthesisdata::NWSingerData singer;
    singer.SetScore(score);
    data.SetSingerData(0, singer);
    data.SetTrackInfo(0, {name, 0.0, 0.0, false, false});
    data.SetNotes(1, {{0.0, path}});
    data.SetTrackInfo(1, {name, 0.0, 0.0, false, false});

    controller.ImportSynthesisData(data, false, -1, ImportFolder());
    ASSERT_EQ(controller.GetTrackCount(), 2);
    for (const juce::String& shown : TrackNames(controller)) {
        EXPECT_EQ(shown, TextFromBytes(name));
        // Equality alone would pass if both sides were malformed, so the text is checked as UTF-8
        // too.
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(shown.toRawUTF8(), static_cast<int>(shown.getNumBytesAsUTF8())));
    }
    AudioEventInfo event;
    ASSERT_TRUE(controller.GetEventInfo(1, 0, event));
    // The bytes are turned into text first and then joined to the base folder, which gives the
    // same path as converting it by hand.
    EXPECT_EQ(event.path, ImportFolder().getChildFile(TextFromBytes(path)).getFullPathName());
}

TEST(TrackImports, ATrackImportedSoloSilencesTheOthersAsSoloingItWould) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    // A track that is there before the import, to show that an imported solo reaches beyond the
    // imported tracks.
    engine.AddTrack(std::make_unique<ConstantSource>(0.25f), {"Before", ITrackControl::AudioTrack});
    nwsynthesisdata::NWSynthesisDataManager data;
    const char* names[] = {"Lead", "Star", "Quiet", "Backing"};
    const bool solo[] = {false, true, false, false};
    const bool mute[] = {false, false, true, false};
    for (uint64_t row = 0; row < 4; ++row) {
        // Rows with an empty event list become audio tracks without events.
        data.SetNotes(row, {});
        data.SetTrackInfo(row, {names[row], 0.0, 0.0, solo[row], mute[row]});
    }
    controller.GetUndoManager().clearUndoHistory();
    controller.ImportSynthesisData(data, true, -1, ImportFolder());
    ASSERT_EQ(TrackNames(controller).joinIntoString("|"), "Before|Lead|Star|Quiet|Backing");
    // Collects the states and, on each call, also checks that the graph agrees: a node is bypassed
    // exactly when its track is muted, whether by the user or by a solo.
    const auto states = [&controller] {
        std::vector<int> seen;
        for (int i = 0; i < controller.GetTrackCount(); ++i) {
            TrackInfo info;
            controller.GetTrackInfo(i, info);
            seen.push_back(info.state);
            EXPECT_EQ(controller.GetTrackNode(i)->isBypassed(), info.state == ITrackControl::Muted ||
                                                                    info.state == ITrackControl::MutedBySolo)
                << "track " << i;
        }
        return seen;
    };
    using T = ITrackControl;
    // "Star" is the solo track. "Quiet" keeps the user's own mute and is not turned into one muted
    // by solo.
    EXPECT_EQ(states(), (std::vector<int>{T::MutedBySolo, T::MutedBySolo, T::Solo, T::Muted, T::MutedBySolo}))
        << "a track after the solo one does not join the solo";
    const auto imported = states();
    controller.GetUndoManager().undo();
    // Undo has to lift the solo's effect on the older track too, not just remove the imported
    // ones.
    EXPECT_EQ(states(), std::vector<int>{T::Normal}) << "undone, the track before sounds again";
    controller.GetUndoManager().redo();
    EXPECT_EQ(states(), imported);
    controller.SetSolo(2, false);
    // Ending the solo frees the tracks it had silenced, while "Quiet", muted by the user, stays
    // muted. This is why the two kinds of mute are kept apart.
    EXPECT_EQ(states(), (std::vector<int>{T::Normal, T::Normal, T::Normal, T::Muted, T::Normal}));
}

TEST(TrackImports, ExportsGiveMidiForSongTracksAndOneEntryPerTrackThatReadsBack) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa), JapaneseNote(960, 480, kKu)}, {"Lead"});
    // The file does not need to exist; the path lies under the base folder so that the export can
    // shorten it.
    controller.AddTrack(ITrackControl::AudioTrack, -1, ImportFolder().getChildFile("Audio/take.wav").getFullPathName());
    engine.AddStandInSongTrack({JapaneseNote(480, 480, kRa)}, {"Choir", ITrackControl::SongTrack, ITrackControl::Muted});

    juce::OwnedArray<juce::MidiMessageSequence> sequences;
    controller.ExportMIDIData(sequences);
    // The audio track gives no sequence, but the muted song track does, so sequence 1 belongs to
    // track 2.
    ASSERT_EQ(sequences.size(), 2);
    const auto noteOns = [](const juce::MidiMessageSequence& sequence) {
        int count = 0;
        // Just the note starts are counted, since a sequence holds note ends as well.
        for (const auto* held : sequence) count += held->message.isNoteOn() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(noteOns(*sequences[0]), 2);
    EXPECT_EQ(noteOns(*sequences[1]), 1);

    nwsynthesisdata::NWSynthesisDataManager data;
    controller.ExportSynthesisData(data, ImportFolder());
    std::ostringstream written;
    // The data is written as XML and read into a second manager, so the checks below see what
    // survives in the file and not what is still in memory. Both calls return 0 on success.
    ASSERT_EQ(data.SaveXml(written), 0u);
    nwsynthesisdata::NWSynthesisDataManager read;
    const std::string bytes = written.str();
    ASSERT_EQ(read.LoadXml(bytes.data(), bytes.size()), 0u);
    ASSERT_EQ(read.GetSize(), 3u);
    EXPECT_EQ(read.GetType(0), nwsynthesisdata::kTrackKindSinger);
    EXPECT_EQ(read.GetType(1), nwsynthesisdata::kTrackKindAudio);
    EXPECT_EQ(read.GetType(2), nwsynthesisdata::kTrackKindSinger);
    std::vector<nwsynthesisdata::NWAudioEvent> events;
    ASSERT_EQ(read.GetNotes(1, events), 0u);
    ASSERT_EQ(events.size(), 1u);
    // The absolute path was stored relative to the export folder, the reverse of what the import
    // does.
    EXPECT_EQ(events[0].path, "Audio/take.wav");
    nwsynthesisdata::NWTrackInfo info;
    ASSERT_EQ(read.GetTrackInfo(2, info), 0u);
    EXPECT_EQ(info.name, "Choir");
    EXPECT_TRUE(info.mute);
}

}  // namespace cantelo
