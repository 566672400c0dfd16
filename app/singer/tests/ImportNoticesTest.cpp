/*
 * Loads small MIDI, MusicXML and UST songs into a song track that already holds one note, and
 * checks what the load keeps, changes and reports. Helpers build each song in memory or in a
 * temporary file and pass it through the same preview and load calls, so a case needs just its odd
 * tempo, note or lyric. One table then runs the cases, comparing the load's result, the note
 * count, the tempo track and the exact notice text. Refused loads must also leave the undo history
 * empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/common/ScoreIds.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A song track on the stand-in engine holding one note before each load.
struct NoticeTrack {
    // The engine passed in is a FakeSingerEngine, which is what makes the static_cast below valid.
    // Its score pointer aims at the singer's own score, so it holds for as long as this singer
    // lives.
    NoticeTrack() : singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {
        static_cast<FakeSingerEngine&>(singer.GetEngine()).score = &singer.GetScore();
        UseStandInVoices();
        EXPECT_TRUE(singer.SetVoice(MakeVoice("Notices")));
        // This note is the witness for refused loads: a count of 1 afterwards means that the track
        // was kept. The songs that do load bring 2, 3 or 12 notes, so the two outcomes cannot be
        // confused.
        singer.GetScore().noteTrack.Add(JapaneseNote(0, 3840, "a"), nullptr);
        // The history starts empty, so that any undo step found after a refused load must come
        // from that load.
        singer.GetUndoManager().clearUndoHistory();
    }

    juce::String Tempos() const {
        juce::StringArray out;
        for (const auto& tempo : singer.GetScore().tempoTrack->tree)
            out.add(juce::String(static_cast<int>(tempo[ScoreIds::Clock])) + "@" + tempo[ScoreIds::Tempo].toString());
        return out.joinIntoString(" ");
    }

    Singer singer;
};

// The order of the tracks matters to the callers: the conductor becomes track 0 and the sung notes
// track 1. The 1 given to writeTo is the MIDI file type, with tracks that play together.
juce::MemoryBlock MidiFileBytes(const juce::MidiMessageSequence& conductor, const juce::MidiMessageSequence& sung) {
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    file.addTrack(conductor);
    file.addTrack(sung);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    EXPECT_TRUE(file.writeTo(out, 1));
    return bytes;
}

// Three quarter notes from tick 0, or one starting at the given tick.
juce::MidiMessageSequence SungTrack(int notes, double firstTick = 0.0) {
    juce::MidiMessageSequence sung;
    for (int i = 0; i < notes; ++i) {
        // Notes follow without a gap: with 480 ticks a quarter, note i starts at firstTick + 480 x
        // i and ends on the tick where the next one starts, its pitch one semitone above the last.
        const double tick = firstTick + 480.0 * i;
        sung.addEvent(juce::MidiMessage::noteOn(1, 60 + i, juce::uint8{90}), tick);
        sung.addEvent(juce::MidiMessage::noteOff(1, 60 + i, juce::uint8{0}), tick + 480);
    }
    sung.updateMatchedPairs();
    return sung;
}

// Writes the song to bytes and reads it back as a preview, so that tempo and time-signature events
// reach LoadMIDI as the reader extracts them. The track number picks what is loaded as notes: 1
// for the sung track, 0 for the conductor, which has none.
bool LoadMidiTrack(Singer& singer, const juce::MidiMessageSequence& conductor, const juce::MidiMessageSequence& sung,
                   int track) {
    // The stream below reads from this block without copying it, so the block has to outlive the
    // stream.
    const juce::MemoryBlock bytes = MidiFileBytes(conductor, sung);
    juce::MemoryInputStream in(bytes, false);
    const MidiPreview preview = ReadMidiPreview(in);
    EXPECT_EQ(preview.status, MidiPreview::kUsable);
    return singer.LoadMIDI(preview.file.getTrack(track), preview.tempoEvents, preview.timeSignatureEvents,
                           static_cast<short>(preview.file.getTimeFormat()), 40, false, false, 0, false, "", true);
}

// A MIDI tempo event holds microseconds per quarter, so the tempo in quarters a minute is 60000000
// divided by it: 500000 gives 120, 16000000 gives 3.75 and 1 gives 60000000.
juce::MidiMessageSequence Conductor(int microsecondsPerQuarter, double tick) {
    juce::MidiMessageSequence conductor;
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(microsecondsPerQuarter), tick);
    return conductor;
}

// Twelve quarter notes over three 4/4 bars, the tempo marked in bar 2.
juce::String MusicXmlWithTempoInBarTwo(const juce::String& tempo) {
    // One division a quarter makes a duration of 1 a quarter note, and four of them fill a bar.
    // Bar 2 therefore starts at clock 4 x 960 = 3840, where the cases expect the corrected tempo.
    juce::String notes;
    for (int i = 0; i < 4; ++i)
        notes += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type>"
                 "<lyric><syllabic>single</syllabic><text>la</text></lyric></note>";
    return "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"/></part-list>"
           "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
           "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
           notes + "</measure><measure number=\"2\"><direction><sound tempo=\"" + tempo + "\"/></direction>" + notes +
           "</measure><measure number=\"3\">" + notes + "</measure></part></score-partwise>";
}

// The temporary file is deleted when this function returns, so the load must have read everything
// by then.
bool LoadMusicXmlText(Singer& singer, const juce::String& text) {
    const juce::TemporaryFile file(".musicxml");
    EXPECT_TRUE(file.getFile().replaceWithText(text));
    return singer.LoadMusicXML(file.getFile().getFullPathName(), false, false, false, "", true);
}

// UST takes two steps before the load: the preview reads the file, then GetImportedSingerData
// fills the singer data from it, returning 0 when that worked. The singer itself never sees the
// file.
bool LoadUstText(Singer& singer, const juce::String& text) {
    const juce::TemporaryFile file(".ust");
    EXPECT_TRUE(file.getFile().replaceWithText(text));
    const ImportPreviewData preview = GetImportPreviewData(file.getFile().getFullPathName(), ImportPreviewData::kUst);
    EXPECT_EQ(preview.status, ImportPreviewData::kUsable);
    nwsynthesisdata::NWSingerData data;
    EXPECT_EQ(GetImportedSingerData(preview, data), 0);
    return singer.LoadUST(data, false, true);
}

// Starts at the first note, with no settings section, so that a case can put its own [#SETTING]
// and tempo in front.
const juce::String kUstTwoNotes = "[#0000]\nLength=480\nLyric=ka\nNoteNum=60\n"
                                  "[#0001]\nLength=480\nLyric=ra\nNoteNum=62\n[#TRACKEND]\n";

}  // namespace

// A tempo outside 20 to 400 is moved to the nearer limit and the song still loads in full. A note
// that cannot be kept is left out and counted, while a song without notes or longer than 240
// minutes is refused as a whole.
TEST(ImportNotices, MarksOutOfRangeKeepEveryNoteAndEmptyLoadsKeepTheTrack) {
    const struct {
        const char* what;
        std::function<bool(Singer&)> load;
        bool loaded;
        int notes;
        const char* tempos;
        juce::StringArray notices;
    } cases[] = {
        {"MIDI tempo of 1 microsecond a quarter",
         [](Singer& s) { return LoadMidiTrack(s, Conductor(1, 480), SungTrack(3), 1); }, true, 3, "0@120.0 960@400.0",
         {"Tempo 60000000 in bar 1 is outside 20 to 400 and was set to 400."}},
        {"MIDI tempo of 16 seconds a quarter",
         [](Singer& s) { return LoadMidiTrack(s, Conductor(16000000, 0), SungTrack(3), 1); }, true, 3, "0@20.0",
         {"Tempo 3.75 in bar 1 is outside 20 to 400 and was set to 20."}},
        {"MusicXML metronome of 1600 in bar 2",
         [](Singer& s) { return LoadMusicXmlText(s, MusicXmlWithTempoInBarTwo("1600")); }, true, 12,
         "0@120.0 3840@400.0", {"Tempo 1600 in bar 2 is outside 20 to 400 and was set to 400."}},
        {"MusicXML tempo of 0.001 in bar 2",
         [](Singer& s) { return LoadMusicXmlText(s, MusicXmlWithTempoInBarTwo("0.001")); }, true, 12,
         "0@120.0 3840@20.0", {"Tempo 0.001 in bar 2 is outside 20 to 400 and was set to 20."}},
        {"UST tempo of 60000000",
         [](Singer& s) { return LoadUstText(s, "[#SETTING]\nTempo=60000000\n" + kUstTwoNotes); }, true, 2, "0@400.0",
         {"Tempo 60000000 in bar 1 is outside 20 to 400 and was set to 400."}},
        {"conductor-only MIDI track", [](Singer& s) { return LoadMidiTrack(s, Conductor(500000, 0), SungTrack(3), 0); },
         false, 1, "0@120.0", {"The track holds no notes to load; the song track was left as it was."}},
        {"MIDI note past 2^30 clocks",
         [](Singer& s) {
             // The late note has to go while these two stay, which gives the expected count of 2.
             juce::MidiMessageSequence sung = SungTrack(2);
             // A file's time steps hold 28 bits: controller events carry the time there.
             for (const double tick : {2e8, 4e8}) sung.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), tick);
             // Tick 6e8 at 480 a quarter is clock 1.2e9, past 2^30 = 1073741824. It lies 2e8 ticks
             // after the last controller event, which still fits a step of 28 bits (below
             // 268435456).
             sung.addSequence(SungTrack(1, 6e8), 0.0);
             sung.updateMatchedPairs();
             return LoadMidiTrack(s, {}, sung, 1);
         },
         true, 2, "0@120.0", {"1 note begins past the longest song a track can hold and was left out."}},
        {"MIDI note-on that never ends",
         [](Singer& s) {
             juce::MidiMessageSequence sung = SungTrack(2);
             // The other notes are 60 and 61, so no note-off in the track can be paired with this
             // note 64.
             sung.addEvent(juce::MidiMessage::noteOn(1, 64, juce::uint8{90}), 960.0);
             sung.updateMatchedPairs();
             return LoadMidiTrack(s, {}, sung, 1);
         },
         true, 2, "0@120.0", {"1 note of the MIDI track has no end and was left out."}},
        {"MIDI note 250 minutes in at 20 quarters a minute",
         [](Singer& s) { return LoadMidiTrack(s, Conductor(3000000, 0), SungTrack(1, 480.0 * 4999), 1); }, false, 1,
         "0@120.0",
         {"The song would last 250 minutes, longer than the 240 minutes a track can hold; the song track was left as "
          "it was."}},
        {"UST note 250 minutes long at 20 quarters a minute",
         [](Singer& s) {
             // 2400000 ticks at 480 a quarter are 5000 quarters, which last 250 minutes at 20 a
             // minute. The MIDI case before reaches the same length with 4999 quarters of lead-in
             // and one note. Tempo 20 is itself within the limits, so no tempo notice joins the
             // refusal.
             return LoadUstText(s, "[#SETTING]\nTempo=20\n[#0000]\nLength=2400000\nLyric=a\nNoteNum=60\n[#TRACKEND]\n");
         },
         false, 1, "0@120.0",
         {"The song would last 250 minutes, longer than the 240 minutes a track can hold; the track was left as it "
          "was."}},
        {"UST lyrics with marks the voice does not sing",
         [](Singer& s) {
             // The notice names each distinct mark once, in the order met, and counts notes rather
             // than marks: "@" occurs twice and "(B)" once, on two of the three notes.
             return LoadUstText(s, "[#0000]\nLength=480\nLyric=ka@\nNoteNum=60\n[#0001]\nLength=480\nLyric=ra\n"
                                   "NoteNum=62\n[#0002]\nLength=480\nLyric=(B)ka@\nNoteNum=62\n[#TRACKEND]\n");
         },
         true, 3, "0@120.0", {"Lyric marks the voice does not sing (\"@(B)\") were removed from 2 notes."}},
        {"MusicXML without notes",
         [](Singer& s) {
             // The single bar holds a rest and nothing to sing, so the load is refused.
             return LoadMusicXmlText(s, "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
                                        "<measure number=\"1\"><note><rest/><duration>4</duration></note></measure>"
                                        "</part></score-partwise>");
         },
         false, 1, "0@120.0", {"The file holds no notes to load; the track was left as it was."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh track for each case, so that notes, notices and undo steps of one load cannot
        // reach the next.
        NoticeTrack track;
        EXPECT_EQ(c.load(track.singer), c.loaded);
        EXPECT_EQ(track.singer.GetScore().noteTrack.GetNumEvents(), c.notes);
        EXPECT_EQ(track.Tempos(), c.tempos);
        // Joining the lists checks their number and order too: an extra or missing notice fails
        // the case.
        EXPECT_EQ(track.singer.GetLoadNotices().joinIntoString("\n"), c.notices.joinIntoString("\n"));
        if (!c.loaded) EXPECT_FALSE(track.singer.GetUndoManager().canUndo());
    }
}

}  // namespace cantelo
