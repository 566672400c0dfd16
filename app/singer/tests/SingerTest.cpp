/*
 * Checks how a Singer loads MIDI, MusicXML and UST songs, writes them out again and shares its
 * notes with other tracks. Most tests build a small song, often with TwoTrackPreview, load it into
 * a TestSinger and compare the notes and tempo marks as strings. TestSinger also records the edit
 * callbacks, whose order shows whether a load replaced the score, only edited it or was refused
 * before it began. The later tests cover import preview results, publishing through
 * AllTrackNotesMap and the song data written for a project.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/ScoreForNWScore.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr const char* kLyricKa = "\xe3\x81\x8b";  // か
constexpr const char* kLyricRa = "\xe3\x82\x89";  // ら

// A song track on the stand-in engine that records its edit callbacks.
struct TestSinger {
    explicit TestSinger(const juce::String& voiceName = "Loads")
        : singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {
        static_cast<FakeSingerEngine&>(singer.GetEngine()).score = &singer.GetScore();
        UseStandInVoices();
        // An empty name leaves the singer without a voice, which is how tests get one that must
        // refuse to load.
        if (voiceName.isNotEmpty()) EXPECT_TRUE(singer.SetVoice(MakeVoice(voiceName)));
        singer.onBeginEdit = [this] { calls.add("begin"); };
        singer.onEndEdit = [this] { calls.add("end"); };
        singer.onBeginScoreReplace = [this](NWSingerWrapper*) { calls.add("replace"); };
        singer.onEndScoreReplace = [this](NWSingerWrapper*) { calls.add("replaced"); };
        // Clears whatever the setup recorded, so the history starts out empty for each test.
        singer.GetUndoManager().clearUndoHistory();
    }

    // Formats each note as clock+duration:pitch:lyric, with pitch = step + 12 * octave. MIDI note
    // 62 comes out as 50, that is step 2 in octave 4, so these numbers are 12 below the MIDI ones.
    juce::String Notes() const {
        juce::StringArray out;
        for (const auto& note : singer.GetScore().noteTrack.tree)
            out.add(juce::String(static_cast<int>(note[ScoreIds::Clock])) + "+" +
                    juce::String(static_cast<int>(note[ScoreIds::Duration])) + ":" +
                    juce::String(static_cast<int>(note[ScoreIds::PitchStep]) +
                                 12 * static_cast<int>(note[ScoreIds::PitchOctave])) +
                    ":" + note[ScoreIds::Lyric].toString());
        return out.joinIntoString(" ");
    }
    juce::String Tempos() const {
        juce::StringArray out;
        for (const auto& tempo : singer.GetScore().tempoTrack->tree)
            out.add(juce::String(static_cast<int>(tempo[ScoreIds::Clock])) + "@" + tempo[ScoreIds::Tempo].toString());
        return out.joinIntoString(" ");
    }

    Singer singer;
    juce::StringArray calls;
};

// Builds a lyric meta event by hand: 0xff, type 0x05, length, text. The length is written as one
// byte, which in MIDI's variable-length form holds up to 127; a three-byte kana gives ff 05 03 and
// then its bytes.
juce::MidiMessage LyricEvent(const std::string& text, double time) {
    std::vector<juce::uint8> data{0xff, 0x05, static_cast<juce::uint8>(text.size())};
    data.insert(data.end(), text.begin(), text.end());
    return juce::MidiMessage(data.data(), static_cast<int>(data.size()), time);
}

// Makes a two-track song at 480 ticks per quarter, writes it to memory as a MIDI file and reads it
// back, so the preview comes from real file bytes. Track 0 holds just a tempo change, track 1 the
// notes 60 and 62, each a quarter long.
MidiPreview TwoTrackPreview() {
    juce::MidiMessageSequence conductor;
    // 600000 microseconds per quarter is 100 beats per minute. Tick 960 is two quarters in, which
    // becomes clock 1920 in a score that counts 960 per quarter.
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(600000), 960);
    juce::MidiMessageSequence sung;
    const char* lyrics[] = {kLyricKa, kLyricRa};
    for (int i = 0; i < 2; ++i) {
        // Added ahead of the note-on at the same tick. The sequence keeps events of equal time in
        // the order they were added, so each lyric comes directly before its note.
        sung.addEvent(LyricEvent(lyrics[i], 480.0 * i));
        sung.addEvent(juce::MidiMessage::noteOn(1, 60 + 2 * i, juce::uint8{90}), 480.0 * i);
        sung.addEvent(juce::MidiMessage::noteOff(1, 60 + 2 * i, juce::uint8{0}), 480.0 * i + 480);
    }
    sung.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    file.addTrack(conductor);
    file.addTrack(sung);
    juce::MemoryBlock bytes;
    {
        // The block around the stream matters: the stream trims bytes to the written size when it
        // is destroyed, and only then can bytes be read as the file.
        juce::MemoryOutputStream out(bytes, false);
        // Type 1 is the MIDI format for several tracks played together, which this two-track file
        // needs.
        EXPECT_TRUE(file.writeTo(out, 1));
    }
    juce::MemoryInputStream in(bytes, false);
    return ReadMidiPreview(in);
}

juce::File SongFile(const char* name) {
    // CANTELO_SOURCE_DIR must be defined by the build, so the song is found whatever the working
    // directory is.
    return juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/songs").getChildFile(name);
}

}  // namespace

TEST(Singer, LoadsAMidiTrackAsOneUndoableEdit) {
    TestSinger track;
    // A long note that the load must remove and undo must bring back.
    track.singer.GetScore().noteTrack.Add(JapaneseNote(0, 3840, kLyricKa), nullptr);
    track.singer.GetUndoManager().clearUndoHistory();
    const juce::String before = track.Notes();
    const MidiPreview preview = TwoTrackPreview();
    ASSERT_EQ(preview.status, MidiPreview::kUsable);

    // Track 1 is the sung one; the tempo change from track 0 arrives through tempoEvents.
    ASSERT_TRUE(track.singer.LoadMIDI(preview.file.getTrack(1), preview.tempoEvents, preview.timeSignatureEvents,
                                      static_cast<short>(preview.file.getTimeFormat()), 40, false, false, 0, false, "",
                                      true));
    // Times double from 480 to 960 ticks per quarter: the second note goes from tick 480 to clock
    // 960, and each length from 480 to 960.
    EXPECT_EQ(track.Notes(), juce::String("0+960:48:") + juce::String::fromUTF8(kLyricKa) + " 960+960:50:" +
                                 juce::String::fromUTF8(kLyricRa));
    EXPECT_EQ(track.Tempos(), "0@120.0 1920@100.0");
    EXPECT_EQ(track.calls.joinIntoString(" "), "begin replace replaced end");
    EXPECT_EQ(track.singer.GetUndoManager().getUndoDescription(), "Load MIDI");

    // The same single undo takes back notes and tempo, so the mark at 1920 must be gone too.
    ASSERT_TRUE(track.singer.GetUndoManager().undo());
    EXPECT_EQ(track.Notes(), before);
    EXPECT_EQ(track.Tempos(), "0@120.0");
}

// First loads with the tempo kept, where the notes arrive but the change to 100 does not. Then an
// empty sequence, a null one and a singer without a voice must each make LoadMIDI return false.
TEST(Singer, KeepsTempoWhenAskedAndRefusesWithoutVoiceOrEvents) {
    TestSinger track;
    const MidiPreview preview = TwoTrackPreview();
    ASSERT_TRUE(track.singer.LoadMIDI(preview.file.getTrack(1), preview.tempoEvents, preview.timeSignatureEvents, 480,
                                      40, true, true, 0, false, "", false));
    EXPECT_EQ(track.Tempos(), "0@120.0");
    EXPECT_EQ(track.singer.GetScore().noteTrack.GetNumEvents(), 2);

    const juce::MidiMessageSequence empty;
    EXPECT_FALSE(track.singer.LoadMIDI(&empty, {}, {}, 480, 40, false, false, 0, false, "", true));
    EXPECT_FALSE(track.singer.LoadMIDI(nullptr, {}, {}, 480, 40, false, false, 0, false, "", true));
    TestSinger voiceless("");
    EXPECT_FALSE(voiceless.singer.LoadMIDI(preview.file.getTrack(1), preview.tempoEvents,
                                           preview.timeSignatureEvents, 480, 40, false, false, 0, false, "", true));
    // Refused before the edit opens, so there is no begin that would need a matching end.
    EXPECT_TRUE(voiceless.calls.isEmpty());
    EXPECT_EQ(voiceless.singer.GetScore().noteTrack.GetNumEvents(), 0);
}

TEST(Singer, ExportsItsNotesAsAMidiSequence) {
    TestSinger track;
    const MidiPreview preview = TwoTrackPreview();
    ASSERT_TRUE(track.singer.LoadMIDI(preview.file.getTrack(1), preview.tempoEvents, preview.timeSignatureEvents, 480,
                                      40, false, false, 0, false, "", true));
    juce::MidiMessageSequence sequence;
    ASSERT_TRUE(track.singer.WriteMidiSequence(sequence));
    // Pairs each note-on with its note-off before the sequence is used as input, since note
    // lengths are taken from those pairs.
    sequence.updateMatchedPairs();
    TestSinger copy("Copy");
    // The exported sequence serves as notes, tempo events and time signatures at once, so it has
    // to contain all of them. It is read at 960 ticks per quarter, the score's own resolution.
    ASSERT_TRUE(copy.singer.LoadMIDI(&sequence, sequence, sequence, 960, 40, false, false, 0, false, "", true));
    EXPECT_EQ(copy.Notes(), track.Notes());
    EXPECT_EQ(copy.Tempos(), track.Tempos());
}

TEST(Singer, LoadsMusicXmlAndSavesItBackEqual) {
    TestSinger track;
    const juce::File song = SongFile("japanese-song.musicxml");
    ASSERT_TRUE(song.existsAsFile());

    // The reference score is filled straight from NWScore, without going through Singer, so the
    // comparison can show a mistake in Singer's own loading.
    Score expected(nullptr, nullptr, nullptr);
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(song.loadFileAsData(bytes));
        nwsinger2::NWScore loaded;
        ASSERT_EQ(loaded.LoadMusicXml(bytes.getData(), bytes.getSize()), 0);
        Score::ScoreForNWScore adapter(expected, nullptr, 1, false, false);
        loaded.CopyTo(adapter);
    }

    ASSERT_TRUE(track.singer.LoadMusicXML(song.getFullPathName(), false, false, false, "", true));
    EXPECT_EQ(track.singer.GetUndoManager().getUndoDescription(), "Load MusicXML");
    EXPECT_EQ(track.calls.joinIntoString(" "), "begin replace replaced end");
    const NoteTrack& notes = track.singer.GetScore().noteTrack;
    // Fatal, because the loop below uses the same index for both tracks.
    ASSERT_EQ(notes.GetNumEvents(), expected.noteTrack.GetNumEvents());
    for (int i = 0; i < notes.GetNumEvents(); ++i)
        for (const auto& id : {ScoreIds::Clock, ScoreIds::Duration, ScoreIds::PitchStep, ScoreIds::PitchOctave})
            EXPECT_EQ(notes.GetEvent(i)[id], expected.noteTrack.GetEvent(i)[id]) << i;

    const juce::TemporaryFile saved(".musicxml");
    // The second half is a round trip: what SaveScore writes must load into another singer with
    // the same notes and tempo marks.
    ASSERT_TRUE(track.singer.SaveScore(saved.getFile().getFullPathName()));
    TestSinger reread("Reread");
    ASSERT_TRUE(reread.singer.LoadMusicXML(saved.getFile().getFullPathName(), false, false, false, "", true));
    EXPECT_EQ(reread.Notes(), track.Notes());
    EXPECT_EQ(reread.Tempos(), track.Tempos());
}

// Tries a file cut off in the middle of a tag and a path that does not exist. Both must be refused
// before any callback fires, so the empty calls list matters as much as the unchanged notes.
TEST(Singer, AnUnreadableMusicXmlChangesNothing) {
    TestSinger track;
    track.singer.GetScore().noteTrack.Add(JapaneseNote(0, 960, kLyricKa), nullptr);
    const juce::String before = track.Notes();
    const juce::TemporaryFile broken(".musicxml");
    ASSERT_TRUE(broken.getFile().replaceWithText("<score-partwise><part"));
    EXPECT_FALSE(track.singer.LoadMusicXML(broken.getFile().getFullPathName(), false, false, false, "", true));
    EXPECT_FALSE(track.singer.LoadMusicXML("/nonexistent/song.musicxml", false, false, false, "", true));
    EXPECT_EQ(track.Notes(), before);
    EXPECT_TRUE(track.calls.isEmpty());
}

TEST(Singer, PublishesItsNotesWhileItLives) {
    const auto map = AllTrackNotesMap::GetShared();
    juce::Uuid id;
    {
        TestSinger track;
        // Copied out because the id is still needed after the track is destroyed at the end of
        // this block.
        id = track.singer.GetTrackId();
        track.singer.GetScore().noteTrack.Add(JapaneseNote(0, 960, kLyricKa), nullptr);
        track.singer.PublishNotes();
        const auto snapshot = map->GetSnapshot();
        // Must hold before snapshot.at(id), which throws when the id is absent.
        ASSERT_EQ(snapshot.count(id), 1u);
        const juce::ValueTree published = snapshot.at(id);
        EXPECT_EQ(published.getType().toString(), "OtherNotes");
        // The published tree has a fixed order: child 0 holds the notes and child 1 the tempo
        // marks.
        EXPECT_EQ(published.getChild(0).getNumChildren(), 1);
        EXPECT_EQ(published.getChild(1).getType(), ScoreIds::Tempo);
    }
    // Destroying the singer must take its entry out of the shared map, otherwise other tracks
    // would go on seeing notes of a track that is gone.
    EXPECT_EQ(map->GetSnapshot().count(id), 0u);
}

TEST(Singer, LoadsAUstTrackFromItsImportPreview) {
    const juce::TemporaryFile ust(".ust");
    // Two notes of 480 ticks in a format with 480 per quarter, so they are expected as 960 each,
    // the second starting at 960. NoteNum 60 and 62 appear as 48 and 50 in Notes.
    ASSERT_TRUE(ust.getFile().replaceWithText("[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=120.00\n"
                                              "[#0000]\nLength=480\nLyric=ka\nNoteNum=60\n"
                                              "[#0001]\nLength=480\nLyric=ra\nNoteNum=62\n[#TRACKEND]\n"));
    const ImportPreviewData preview = GetImportPreviewData(ust.getFile().getFullPathName(), ImportPreviewData::kUst);
    ASSERT_EQ(preview.status, ImportPreviewData::kUsable);
    EXPECT_EQ(preview.singerTracks, std::vector<int64_t>{0});
    nwsynthesisdata::NWSingerData data;
    ASSERT_EQ(GetImportedSingerData(preview, data), 0);

    TestSinger track;
    ASSERT_TRUE(track.singer.LoadUST(data, false, true));
    EXPECT_EQ(track.Notes(), "0+960:48:ka 960+960:50:ra");
    EXPECT_EQ(track.singer.GetUndoManager().getUndoDescription(), "Load UST File");
    EXPECT_EQ(track.calls.joinIntoString(" "), "begin replace replaced end");

    // Keeping the tempo leaves the other tracks' marks alone: no score-replacement calls.
    TestSinger keeping("Keeping");
    ASSERT_TRUE(keeping.singer.LoadUST(data, true, false));
    EXPECT_EQ(keeping.calls.joinIntoString(" "), "begin end");
    EXPECT_EQ(keeping.Notes(), track.Notes());
}

// A path that cannot be opened gives kUnreadable, while a file that opens but does not parse gives
// kRejected. A preview that was never filled has no track to hand out, so GetImportedSingerData
// returns 4 where success is 0.
TEST(Singer, ImportPreviewTellsUnreadableRejectedAndTracklessFiles) {
    EXPECT_EQ(GetImportPreviewData("/nonexistent/song.ust", ImportPreviewData::kUst).status,
              ImportPreviewData::kUnreadable);
    const juce::TemporaryFile garbage(".svp");
    ASSERT_TRUE(garbage.getFile().replaceWithText("{ not json"));
    EXPECT_EQ(GetImportPreviewData(garbage.getFile().getFullPathName(), ImportPreviewData::kJson).status,
              ImportPreviewData::kRejected);
    const ImportPreviewData none;
    nwsynthesisdata::NWSingerData data;
    EXPECT_EQ(GetImportedSingerData(none, data), 4);
}

TEST(Singer, ALoadPublishesTheNewNotesOnceItsChangeMessageArrives) {
    juce::MessageManager::getInstance();  // change messages are posted to it
    TestSinger track;
    const MidiPreview preview = TwoTrackPreview();
    ASSERT_TRUE(track.singer.LoadMIDI(preview.file.getTrack(1), preview.tempoEvents, preview.timeSignatureEvents, 480,
                                      40, false, false, 0, false, "", true));
    const auto map = AllTrackNotesMap::GetShared();
    const juce::Uuid id = track.singer.GetTrackId();
    // Nothing here calls PublishNotes: the load posts a change message, and the notes are
    // published when it is handled. The test therefore has to run the message loop until both
    // notes appear.
    EXPECT_TRUE(PumpMessagesUntil([&] {
        const auto snapshot = map->GetSnapshot();
        // The count comes first so that at(id) is not reached, and cannot throw, while the track
        // is still unpublished.
        return snapshot.count(id) == 1 && snapshot.at(id).getChild(0).getNumChildren() == 2;
    }));
}

TEST(Singer, WritesItsSongDataForAProjectExport) {
    TestSinger track;
    const MidiPreview preview = TwoTrackPreview();
    ASSERT_TRUE(track.singer.LoadMIDI(preview.file.getTrack(1), preview.tempoEvents, preview.timeSignatureEvents, 480,
                                      40, false, false, 0, false, "", true));
    nwsynthesisdata::NWSingerData data;
    ASSERT_TRUE(track.singer.WriteSingerData(data));
    Score copy(nullptr, nullptr, nullptr);
    Score::ScoreForNWScore adapter(copy, nullptr, 1, false, false);
    // Copies the written score into a plain Score through the adapter, so the notes can be counted
    // without loading them into another singer.
    data.GetScore().CopyTo(adapter);
    EXPECT_EQ(copy.noteTrack.GetNumEvents(), 2);
    std::vector<double> timings, defaults;
    ASSERT_EQ(data.GetParameter(nwsynthesisdata::NWSingerData::kTimingParameter, timings), 0u);
    track.singer.GetDurationParameters(defaults, true);
    // One timing entry is written for each default, even though none was adjusted. As the sizes
    // match, the all_of check below covers the full set, and each entry must be the unset marker.
    ASSERT_EQ(timings.size(), defaults.size());
    EXPECT_TRUE(std::all_of(timings.begin(), timings.end(), [](double v) { return v == -2e10; }));
    // Compared exactly, because the value is handed over in memory and does not pass through a
    // file.
    EXPECT_EQ(data.GetPitchShift(), track.singer.GetTuningPitch());
}

}  // namespace cantelo
