/*
 * Checks the conversion between MIDI and the score in both directions. Import tests either build a
 * file in memory, read it back as a preview and convert one track, or hand event sequences
 * straight to ConvertMidiTrack. The result lands in a MidiImportContext, whose tracks are
 * flattened into plain vectors for comparison. Export tests write a score to a sequence, and one
 * of them reads it in again. Score times are clocks, 960 to a quarter, and score pitches lie 12
 * below the MIDI note numbers.
 */
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SolfegeSyllables.h"
#include "app/singer/MidiImportContext.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/MidiSequenceExport.h"
#include "app/singer/MidiTrackConversion.h"

namespace cantelo {

namespace {

// The parts of a note that import must get right, with clock and duration both in clocks. The
// comparison and the stream output below let gtest compare whole vectors and print them when they
// differ.
struct NoteSeen {
    int clock;
    int duration;
    int pitch;  // PitchStep + 12 x PitchOctave
    juce::String lyric;

    bool operator==(const NoteSeen& other) const {
        return clock == other.clock && duration == other.duration && pitch == other.pitch && lyric == other.lyric;
    }
};

std::ostream& operator<<(std::ostream& out, const NoteSeen& note) {
    return out << "{" << note.clock << ", " << note.duration << ", " << note.pitch << ", "
               << note.lyric.toStdString() << "}";
}

// Takes the notes in the order the track holds them, so the expected lists check order as well.
// MIDI note 60 shows up here as pitch 48.
std::vector<NoteSeen> NotesOf(const NoteTrack& track) {
    std::vector<NoteSeen> notes;
    for (const auto& note : track.tree)
        notes.push_back({note[ScoreIds::Clock], note[ScoreIds::Duration],
                         static_cast<int>(note[ScoreIds::PitchStep]) + 12 * static_cast<int>(note[ScoreIds::PitchOctave]),
                         note[ScoreIds::Lyric].toString()});
    return notes;
}

std::vector<std::pair<int, double>> TemposOf(const TempoTrack& track) {
    std::vector<std::pair<int, double>> tempos;
    for (const auto& event : track.tree) tempos.emplace_back(event[ScoreIds::Clock], event[ScoreIds::Tempo]);
    return tempos;
}

// Each entry is {clock, beats, beat type}, so {2880, 6, 8} is 6/8 from clock 2880.
std::vector<std::vector<int>> TimeSignaturesOf(const TimeSignatureTrack& track) {
    std::vector<std::vector<int>> signatures;
    for (const auto& event : track.tree)
        signatures.push_back({event[ScoreIds::Clock], event[ScoreIds::Beats], event[ScoreIds::BeatType]});
    return signatures;
}

// Builds the lyric event byte by byte (0xff for a meta event, 0x05 for a lyric, then the length),
// so that Shift_JIS text reaches the file unchanged. The length takes a single byte here, which in
// MIDI covers texts of up to 127 bytes.
juce::MidiMessage Lyric(const std::string& bytes, double time) {
    std::vector<juce::uint8> data{0xff, 0x05, static_cast<juce::uint8>(bytes.size())};
    data.insert(data.end(), bytes.begin(), bytes.end());
    return juce::MidiMessage(data.data(), static_cast<int>(data.size()), time);
}

// Adds the two events without linking them; the caller runs updateMatchedPairs once all events are
// in.
void AddNote(juce::MidiMessageSequence& track, int noteNumber, double on, double off) {
    track.addEvent(juce::MidiMessage::noteOn(1, noteNumber, juce::uint8{100}), on);
    track.addEvent(juce::MidiMessage::noteOff(1, noteNumber, juce::uint8{0}), off);
}

juce::MemoryBlock FileBytes(const juce::MidiFile& file) {
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    EXPECT_TRUE(file.writeTo(out, 1));
    // Flushing trims the block to the bytes written; before that it may be larger than the file.
    out.flush();
    return block;
}

// The stream reads the caller's block without a copy and both may be gone after the call, as when
// a temporary block is passed in, so the preview has to own whatever it keeps.
MidiPreview Preview(const juce::MemoryBlock& bytes) {
    juce::MemoryInputStream in(bytes, false);
    return ReadMidiPreview(in);
}

// A type-1 file at 480 ticks per quarter: a conductor track with two tempo and two
// time-signature changes, and a sung track whose lyrics are in the given bytes.
juce::MemoryBlock TwoTrackFile(const std::vector<std::string>& lyrics) {
    // Tick 1440 is three quarters, or clock 2880, which is where the second 3/4 bar starts. The
    // tempo change falls exactly there, while the 6/8 mark comes 10 ticks late on purpose.
    juce::MidiMessageSequence conductor;
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    conductor.addEvent(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 0);
    conductor.addEvent(juce::MidiMessage::tempoMetaEvent(600000), 1440);
    conductor.addEvent(juce::MidiMessage::timeSignatureMetaEvent(6, 8), 1450);  // just after the second bar
    juce::MidiMessageSequence sung;
    for (size_t i = 0; i < lyrics.size(); ++i) {
        const double start = 480.0 * static_cast<double>(i);
        sung.addEvent(Lyric(lyrics[i], start));
        AddNote(sung, 60 + static_cast<int>(i), start, start + 470);
    }
    sung.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    file.addTrack(conductor);
    file.addTrack(sung);
    return FileBytes(file);
}

// The caller owns the context, so that it can also look at the tempo and time-signature tracks
// after the notes are returned.
std::vector<NoteSeen> ConvertSecondTrack(const juce::MemoryBlock& bytes, int encoding, MidiImportContext& context) {
    // The preview must stay alive through the conversion, since getTrack returns a pointer into
    // its file.
    const MidiPreview preview = Preview(bytes);
    EXPECT_EQ(preview.status, MidiPreview::kUsable);
    EXPECT_EQ(preview.file.getNumTracks(), 2);
    MidiImportOptions options;
    options.timeFormat = preview.file.getTimeFormat();
    options.lyricEncoding = encoding;
    ConvertMidiTrack(*preview.file.getTrack(1), preview.tempoEvents, preview.timeSignatureEvents, options, context);
    return NotesOf(context.noteTrack);
}

}  // namespace

// Ticks are scaled by 960 / timeFormat and rounded to the nearest multiple of 5: 3 ticks at 480
// are 6 clocks, hence 5, and 1 tick is 2 clocks, hence 0. A time format of 0 leaves ticks
// unscaled, so 123 becomes 125. Negative times end at 0 and huge ones at kMaxMidiClock.
TEST(MidiImport, TicksBecomeClocksOnAFiveTickRaster) {
    const struct {
        double ticks;
        int timeFormat;
        int clock;
    } cases[] = {{1, 480, 0}, {3, 480, 5}, {480, 480, 960}, {1, 96, 10}, {7, 960, 5}, {123, 0, 125}, {-3, 480, 0},
                 {1e12, 480, kMaxMidiClock}};
    for (const auto& c : cases) EXPECT_EQ(MidiTimeToClock(c.ticks, c.timeFormat), c.clock) << c.ticks;
}

TEST(MidiImport, ReadsATypeOneFileWithUtf8AndShiftJisLyrics) {
    // The same two syllables in both encodings, so either file must give the same notes. Some
    // lyrics end in line breaks, which must not end up in the note.
    const std::string ka = "\xe3\x81\x8b", ra = "\xe3\x82\x89";
    const std::string kaSjis = "\x82\xa9", raSjis = "\x82\xe7";
    const juce::String expectedKa = juce::String::fromUTF8(ka.c_str()), expectedRa = juce::String::fromUTF8(ra.c_str());
    const struct {
        const char* what;
        std::vector<std::string> lyrics;
        int encoding;
    } cases[] = {{"UTF-8", {ka, ra + "\r\n"}, 0}, {"Shift_JIS", {kaSjis, raSjis + "\n"}, kShiftJisLyrics}};
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        MidiImportContext context(score);
        const std::vector<NoteSeen> notes = ConvertSecondTrack(TwoTrackFile(c.lyrics), c.encoding, context);
        // 470 ticks at 480 per quarter are 940 clocks, which the 40-tick raster takes to 960.
        EXPECT_EQ(notes, (std::vector<NoteSeen>{{0, 960, 48, expectedKa}, {960, 960, 49, expectedRa}})) << c.what;
        EXPECT_EQ(TemposOf(context.tempoTrack), (std::vector<std::pair<int, double>>{{0, 120.0}, {2880, 100.0}}))
            << c.what;
        // 6/8 arrives 20 clocks into the second 3/4 bar and moves to the bar's start.
        EXPECT_EQ(TimeSignaturesOf(context.timeSignatureTrack),
                  (std::vector<std::vector<int>>{{0, 3, 4}, {2880, 6, 8}}))
            << c.what;
    }
}

// Starts and lengths snap to the grid, with halves going up: on a grid of 40, 15 ticks become 0
// and the note is dropped, while 20 become 40. On a grid of 480 a note of 120 ticks also rounds to
// 0; directly after another note it disappears into it, but with a free step before it, it is kept
// and stretched to 480.
TEST(MidiImport, PairsRoundsNamesAndSnapsNotes) {
    struct Event {
        int note;
        double on, off;
    };
    // MIDI note 72 is pitch 60, step 0 of its octave, so the syllable for step 0 is expected when
    // there is neither a lyric nor a default.
    const juce::String doSyllable = SingerConstants::GetDoReMiSyllable(0, true, SingerConstants::ja_JP);
    const struct {
        const char* what;
        double grid;
        std::vector<Event> events;
        // Lyrics waiting for a note are joined: "la" at 0 and "li" at 10 both precede the first
        // note at 960, which therefore sings "lali".
        std::vector<std::pair<double, std::string>> lyrics;
        juce::String defaultLyric;
        std::vector<NoteSeen> expected;
    } cases[] = {
        {"a 15-tick note rounds to nothing, a 20-tick one to 40", 40, {{60, 0, 15}, {62, 960, 980}}, {}, "a",
         {{960, 40, 50, "a"}}},
        {"lyrics before the first note go to it", 40, {{60, 960, 1920}, {62, 1920, 2880}},
         {{0, "la"}, {10, "li"}, {1920, "lu"}}, "", {{960, 960, 48, "lali"}, {1920, 960, 50, "lu"}}},
        {"notes outside 16 to 115 are dropped", 40,
         {{15, 0, 960}, {116, 0, 960}, {16, 960, 1920}, {115, 1920, 2880}}, {}, "a",
         {{960, 960, 4, "a"}, {1920, 960, 103, "a"}}},
        {"a note without a lyric sings its solfege name", 40, {{72, 0, 960}}, {}, "", {{0, 960, 60, doSyllable}}},
        {"a short note right after another merges into it", 480, {{60, 0, 480}, {62, 480, 600}}, {}, "a",
         {{0, 480, 48, "a"}}},
        {"a short note a whole step later grows to one step", 480, {{60, 0, 480}, {62, 960, 1080}}, {}, "a",
         {{0, 480, 48, "a"}, {960, 480, 50, "a"}}},
        {"overlapping notes of different pitches stay", 40, {{60, 0, 960}, {64, 480, 1440}}, {}, "a",
         {{0, 960, 48, "a"}, {480, 960, 52, "a"}}},
    };
    for (const auto& c : cases) {
        juce::MidiMessageSequence track;
        for (const auto& e : c.events) AddNote(track, e.note, e.on, e.off);
        // Lyrics go in after the notes, so one at the same time as a note-on stands behind it in
        // the sequence. "lu" at 1920 must still reach the note that starts there.
        for (const auto& [time, text] : c.lyrics) track.addEvent(Lyric(text, time));
        // This track is converted without passing through a file, so its note-ons have to be
        // linked to their note-offs here.
        track.updateMatchedPairs();
        Score score(nullptr, nullptr, nullptr);
        MidiImportContext context(score);
        MidiImportOptions options;
        // At 960 ticks a quarter one tick is one clock, so the times in the cases can be compared
        // directly with the expected ones.
        options.timeFormat = 960;
        options.grid = c.grid;
        options.defaultLyric = c.defaultLyric;
        ConvertMidiTrack(track, {}, {}, options, context);
        EXPECT_EQ(NotesOf(context.noteTrack), c.expected) << c.what;
    }
}

// A tempo at clock 0 takes the place of the 120 found there instead of adding a second event. A
// value of 0 microseconds has no tempo and leaves 120 standing, and 461538, which works out at
// about 130.0001, must arrive as exactly 130.
TEST(MidiImport, AddsOnlyTempoChanges) {
    const struct {
        int microseconds;
        std::vector<std::pair<int, double>> expected;
    } cases[] = {{500000, {{0, 120.0}}}, {600000, {{0, 100.0}}}, {0, {{0, 120.0}}}, {461538, {{0, 130.0}}}};
    for (const auto& c : cases) {
        juce::MidiMessageSequence tempos;
        tempos.addEvent(juce::MidiMessage::tempoMetaEvent(c.microseconds), 0);
        Score score(nullptr, nullptr, nullptr);
        MidiImportContext context(score);
        ConvertMidiTrack({}, tempos, {}, MidiImportOptions{}, context);
        EXPECT_EQ(TemposOf(context.tempoTrack), c.expected) << c.microseconds;
    }
}

TEST(MidiImport, RefusesWhatIsNotATypeZeroOrOneFile) {
    // The length of 15 covers the letters without the closing zero byte.
    juce::MemoryBlock garbage("not a midi file", 15);
    EXPECT_EQ(Preview(garbage).status, MidiPreview::kUnreadable);
    EXPECT_EQ(Preview(juce::MemoryBlock()).status, MidiPreview::kUnreadable);
    EXPECT_EQ(ReadMidiPreview(juce::File("/nonexistent/song.mid")).status, MidiPreview::kUnreadable);
    // A type 2 file is well formed but holds independent songs, so it must be told apart from
    // unreadable data. FileBytes writes type 1, hence the separate writing here.
    juce::MidiFile typeTwo;
    typeTwo.setTicksPerQuarterNote(480);
    typeTwo.addTrack({});
    juce::MemoryBlock bytes;
    {
        // The inner scope ends the stream before the block is read, which leaves the block at the
        // size of the file.
        juce::MemoryOutputStream out(bytes, false);
        ASSERT_TRUE(typeTwo.writeTo(out, 2));
    }
    EXPECT_EQ(Preview(bytes).status, MidiPreview::kUnsupported);
}

// Sends a score out and back and expects the same clocks, pitches, tempos and time signatures. The
// gap before the last note must survive too, and the lyrics return without their phonemes.
TEST(MidiExport, ExportedSongReimportsToTheSameNotes) {
    Score score(nullptr, nullptr, nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(3840, 100.0), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr);
    const juce::String ka = juce::String::fromUTF8("\xe3\x81\x8b");
    score.noteTrack.Add(NoteTrack::MakeEvent(0, 960, ka.toStdString(), 48, 0, 3, false, false, false, 1, false), nullptr);
    score.noteTrack.Add(NoteTrack::MakeEvent(960, 480, "ra[r,a]", 50, 0, 3, false, false, false, 1, false), nullptr);
    // Pitch 100 leaves as MIDI note 112, still inside the range of 16 to 115 that import accepts.
    score.noteTrack.Add(NoteTrack::MakeEvent(2880, 960, "la", 100, 0, 3, false, false, false, 1, false), nullptr);

    juce::MidiMessageSequence sequence;
    WriteScoreToMidiSequence(score, sequence);
    sequence.updateMatchedPairs();
    juce::MidiFile file;
    // The exported sequence counts in clocks, so the file must declare 960 ticks a quarter for the
    // times to come back unchanged.
    file.setTicksPerQuarterNote(960);
    file.addTrack(sequence);
    const MidiPreview preview = Preview(FileBytes(file));
    ASSERT_EQ(preview.status, MidiPreview::kUsable);

    Score target(nullptr, nullptr, nullptr);
    MidiImportContext context(target);
    MidiImportOptions options;
    options.timeFormat = preview.file.getTimeFormat();
    options.lyricEncoding = 0;
    ConvertMidiTrack(*preview.file.getTrack(0), preview.tempoEvents, preview.timeSignatureEvents, options, context);
    // The bracketed phonemes stay behind.
    EXPECT_EQ(NotesOf(context.noteTrack),
              (std::vector<NoteSeen>{{0, 960, 48, ka}, {960, 480, 50, "ra"}, {2880, 960, 100, "la"}}));
    // Compares with the source score rather than with fixed numbers, so events that the score held
    // from the start are covered as well.
    EXPECT_EQ(TemposOf(context.tempoTrack), TemposOf(*score.tempoTrack));
    EXPECT_EQ(TimeSignaturesOf(context.timeSignatureTrack), TimeSignaturesOf(*score.timeSignatureTrack));
}

// Pitch 120 would be MIDI note 132, beyond the highest number MIDI has, so it leaves as 127. The
// note has no lyric, and no empty text event may be written for it.
TEST(MidiExport, NotesAboveTheMidiRangeLeaveAsNote127) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(NoteTrack::MakeEvent(0, 960, "", 120, 0, 3, false, false, false, 1, false), nullptr);
    juce::MidiMessageSequence sequence;
    WriteScoreToMidiSequence(score, sequence);
    std::vector<int> noteOns;
    bool lyricWritten = false;
    for (const auto* event : sequence) {
        if (event->message.isNoteOn()) noteOns.push_back(event->message.getNoteNumber());
        // Once a text event has been seen the flag stays set, whatever follows. Lyric events count
        // as text events here.
        lyricWritten = lyricWritten || event->message.isTextMetaEvent();
    }
    EXPECT_EQ(noteOns, std::vector<int>{127});
    EXPECT_FALSE(lyricWritten);
}

}  // namespace cantelo
