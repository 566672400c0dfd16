/*
 * Checks how the host's MIDI, tempo and time signatures are captured during a recording and then
 * merged into the song. Some tests go the whole way, from StartMidiRecording through processed
 * blocks to the transfer; others call MidiCaptureTracks and TransferCapturedMidi directly with
 * ticks, where no audio is needed. In both, Reset or the start of a recording sets what is taken
 * over, notes and marks gather in the capture's context, and the transfer brings them into the
 * score. A quarter note is 960 ticks, so a 4/4 bar is 3840.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/instrument/MidiTransfer.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace InstrumentTesting;
using namespace SongTrackTesting;

namespace {

// One second at 48 kHz, which is two quarters or 1920 ticks at 120 BPM: long enough for a note's
// start and end to fall in the same block.
constexpr int kRecordBlock = 48000;

// One recorded block of the host at a sample position, with the host's note events
// at their offsets.
void RecordBlock(InstrumentRig& rig, juce::int64 position, double bpm,
                 const std::vector<std::pair<int, juce::MidiMessage>>& events, bool playing = true) {
    rig.head.MoveTo(playing, position, bpm);
    juce::AudioBuffer<float> buffer(2, kRecordBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    for (const auto& [offset, message] : events) midi.addEvent(message, offset);
    rig.processor->processBlock(buffer, midi);
    // The buffer was cleared before the call, so silence on both channels shows that the processor
    // added no sound while handling the recorded notes.
    EXPECT_EQ(buffer.getMagnitude(0, kRecordBlock), 0.0f);
    rig.processor->DeliverAudioThreadNews();
}

std::vector<int> NoteClocks(const NoteTrack& notes) {
    return Clocks(notes);
}

// Folds octave and step into one semitone number: octave 5, step 2 gives 62. The tests expect
// values 12 below the MIDI note number, so MIDI note 72 reads as 60 here.
int Pitch(const juce::ValueTree& note) {
    return 12 * static_cast<int>(note[ScoreIds::PitchOctave]) + static_cast<int>(note[ScoreIds::PitchStep]);
}

// A capture without a processor, for tests that feed ticks by hand. The score has to be declared
// before the capture, since members are built in that order and the capture's constructor takes
// the score.
struct CaptureOverSong {
    CaptureOverSong() : capture(score) {}
    Score score{nullptr, nullptr, nullptr};
    MidiCaptureTracks capture;
};

}  // namespace

// 120 BPM at 48 kHz, a block at quarter 4: a note-on 12000 samples in is tick 4320, a
// note-off 36000 samples in tick 5280; the transferred note is 4320 long 960.
TEST(MidiCapture, TheHostsNotesBecomeSongNotesAtTheirTicks) {
    InstrumentRig rig;
    rig.processor->StartMidiRecording(40.0, true, true, false, {});
    ASSERT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kRecording);
    RecordBlock(rig, 96000, 120.0,
                {{12000, juce::MidiMessage::noteOn(3, 72, 0.5f)}, {36000, juce::MidiMessage::noteOff(3, 72)}});
    // Before the transfer the new note is found in the capture's own track, not yet looked for in
    // the song.
    const NoteTrack& captured = rig.processor->GetCapture().context.noteTrack;
    ASSERT_EQ(captured.GetNumEvents(), 1);
    EXPECT_EQ(Clocks(captured), (std::vector<int>{4320}));

    rig.processor->TransferRecordedMidi();
    const NoteTrack& notes = rig.processor->GetSinger()->GetScore().noteTrack;
    // The rig's notes at 0 and 960 end at tick 1920, well before the recorded one, so both stay
    // and the new note becomes event 2.
    EXPECT_EQ(NoteClocks(notes), (std::vector<int>{0, 960, 4320}));
    EXPECT_EQ(static_cast<int>(notes.GetEvent(2)[ScoreIds::Duration]), 960);
    EXPECT_EQ(Pitch(notes.GetEvent(2)), 60);
    // The head last reported a running transport, so ending the recording goes back to playing and
    // not to stopped.
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kPlaying);
}

TEST(MidiCapture, NotesTooShortOrOutOfRangeAreDropped) {
    const struct {
        const char* what;
        int on, off, noteNumber;
    } cases[] = {
        {"both ends round to the same 40-tick step", 4320, 4335, 60},
        {"below note 16", 4320, 5280, 15},
        {"above note 115", 4320, 5280, 116},
    };
    // In the first case 4320 is step 108 and 4335 is 108.375 steps, which also rounds to 108, so
    // the note would have no length. The other two last a full quarter and fail on pitch alone.
    for (const auto& c : cases) {
        CaptureOverSong rig;
        rig.capture.NoteOnAt(c.on, c.noteNumber);
        rig.capture.NoteOffAt(c.off, c.noteNumber, 1);
        EXPECT_EQ(rig.capture.context.noteTrack.GetNumEvents(), 0) << c.what;
        // The note was closed: a second note-off finds nothing open.
        rig.capture.NoteOffAt(c.off + 960, c.noteNumber, 1);
        // Were the note still open in the first case, this later end at 5295 would give it a valid
        // length and it would show up here.
        EXPECT_EQ(rig.capture.context.noteTrack.GetNumEvents(), 0) << c.what;
    }
}

TEST(MidiCapture, BlocksAreCapturedAtTheirStartOnTheFortyTickRaster) {
    const struct {
        const char* what;
        double ppq;
        bool withSignature;
        juce::Optional<int> tick;
    } cases[] = {
        {"on the raster", 4.0, true, 3840},
        {"rounded to the nearest step", 4.99, true, 4800},
        {"negative", -1.0, true, {}},
        {"without a time signature", 4.0, false, {}},
    };
    // The tick is quarters times 960, rounded to a multiple of 40: 4.99 quarters are 4790.4 ticks,
    // or 119.76 steps, which gives 120 steps and tick 4800. The tempo is set in each case, so the
    // last one lacks nothing but the signature. An empty result means the block has no usable
    // position.
    for (const auto& c : cases) {
        juce::AudioPlayHead::PositionInfo position;
        position.setPpqPosition(c.ppq);
        position.setBpm(120.0);
        if (c.withSignature) position.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
        EXPECT_EQ(MidiCaptureTracks::BlockTick(position), c.tick) << c.what;
    }
}

// The second call differs from 120 BPM by 0.0005, below the threshold, and adds no mark; the step
// to 121 does. The signature change at 5760 lies 1.5 bars in, and the tie rounds up to two bars,
// tick 7680.
TEST(MidiCapture, TempoChangesBeyondAThousandthAreCapturedAndSignaturesGoToTheNearestBar) {
    CaptureOverSong rig;
    rig.capture.CaptureFromPlayHead(3840, 4, 4, 120.0);
    rig.capture.CaptureFromPlayHead(4800, 4, 4, 120.0005);
    EXPECT_EQ(Clocks(rig.capture.context.tempoTrack), (std::vector<int>{0}));
    rig.capture.CaptureFromPlayHead(5760, 3, 4, 121.0);
    EXPECT_EQ(Clocks(rig.capture.context.tempoTrack), (std::vector<int>{0, 5760}));
    // Half way through bar 2: the signature starts with bar 3.
    EXPECT_EQ(Clocks(rig.capture.context.timeSignatureTrack), (std::vector<int>{0, 7680}));
}

TEST(MidiCapture, AHostLoopingBackRestartsTheMarksFromTheSongAndKeepsTheNotes) {
    CaptureOverSong rig;
    rig.capture.CaptureFromPlayHead(7680, 4, 4, 130.0);
    rig.capture.NoteOnAt(7680, 60);
    rig.capture.NoteOffAt(8640, 60, 1);
    ASSERT_EQ(Clocks(rig.capture.context.tempoTrack), (std::vector<int>{0, 7680}));
    // A tick below the earlier 7680 means the host jumped back. The 130 BPM mark must go, or it
    // would remain ahead of the new pass as if the host had just played it; the note already
    // recorded survives.
    rig.capture.CaptureFromPlayHead(3840, 4, 4, 120.0);
    EXPECT_EQ(rig.capture.earliestTick, 3840);
    EXPECT_EQ(Clocks(rig.capture.context.tempoTrack), (std::vector<int>{0}));
    EXPECT_EQ(rig.capture.context.noteTrack.GetNumEvents(), 1);
}

// Captured notes against the song's: kept, re-pitched (a solfège lyric follows the
// pitch), replaced, or added; song notes outside the recorded span stay.
TEST(MidiTransfer, CapturedNotesMergeIntoTheSong) {
    const struct {
        const char* what;
        int on, off, noteNumber;
        bool doReMi;
        std::vector<int> clocks;
        int firstPitch;
        bool lyricKept;
    } cases[] = {
        {"same start, end and pitch: kept", 0, 960, 72, false, {0, 960}, 60, true},
        {"another pitch: the note takes it", 0, 960, 74, false, {0, 960}, 62, true},
        {"another pitch of a solfege note: its syllable follows", 0, 960, 74, true, {0, 960}, 62, false},
        {"another length: replaced", 0, 480, 74, false, {0, 960}, 62, true},
        {"after the song: added", 2880, 3840, 74, false, {0, 960, 2880}, 60, true},
    };
    for (const auto& c : cases) {
        InstrumentRig rig;
        Singer& track = *rig.processor->GetSinger();
        NoteTrack& notes = track.GetScore().noteTrack;
        // The syllable follows the pitch just for notes with this property, so the case sets it on
        // the first note. The null undo manager keeps this preparation out of the undo history.
        if (c.doReMi) {
            juce::ValueTree solfege = notes.GetEvent(0);
            solfege.setProperty(ScoreIds::DoReMi, true, nullptr);
            notes.ReplaceMany({0}, {solfege}, nullptr);
        }
        const juce::String lyricBefore = notes.GetEvent(0)[ScoreIds::Lyric].toString();
        MidiCaptureTracks& capture = rig.processor->GetCapture();
        // The last argument is the same text the rig's notes were made with, so in the replaced
        // case the new note's lyric still compares equal to lyricBefore.
        capture.Reset(40.0, false, true, false, juce::String::fromUTF8(kSa));
        capture.NoteOnAt(c.on, c.noteNumber);
        capture.NoteOffAt(c.off, c.noteNumber, track.GetVoiceLanguage());
        ASSERT_TRUE(TransferCapturedMidi(track, capture)) << c.what;
        EXPECT_EQ(Clocks(notes), c.clocks) << c.what;
        EXPECT_EQ(Pitch(notes.GetEvent(0)), c.firstPitch) << c.what;
        EXPECT_EQ(notes.GetEvent(0)[ScoreIds::Lyric].toString() == lyricBefore, c.lyricKept) << c.what;
    }
}

TEST(MidiTransfer, OneUndoStepTakesTheWholeTransferBackAndNoFlagsMakeNone) {
    InstrumentRig rig;
    Singer& track = *rig.processor->GetSinger();
    juce::UndoManager& undo = track.GetUndoManager();
    // Starts from an empty history, so that the canUndo checks below speak of the transfers alone.
    undo.clearUndoHistory();
    const juce::String notesBefore = track.GetScore().noteTrack.tree.toXmlString();
    const juce::String tempoBefore = track.GetScore().tempoTrack->tree.toXmlString();

    MidiCaptureTracks& capture = rig.processor->GetCapture();
    // With the tempo and note flags both off, the transfer still reports success but leaves no
    // undo step, even though a note was captured.
    capture.Reset(40.0, false, false, false, {});
    capture.NoteOnAt(2880, 60);
    capture.NoteOffAt(3840, 60, track.GetVoiceLanguage());
    ASSERT_TRUE(TransferCapturedMidi(track, capture));
    EXPECT_FALSE(undo.canUndo());

    capture.Reset(40.0, true, true, false, {});
    capture.CaptureFromPlayHead(1920, 3, 4, 90.0);
    capture.NoteOnAt(2880, 60);
    capture.NoteOffAt(3840, 60, track.GetVoiceLanguage());
    ASSERT_TRUE(TransferCapturedMidi(track, capture));
    // The tempo mark stays at tick 1920, while the signature, half a bar in, moves up to the bar
    // line at 3840.
    EXPECT_EQ(Clocks(*track.GetScore().tempoTrack), (std::vector<int>{0, 1920}));
    EXPECT_EQ(Clocks(*track.GetScore().timeSignatureTrack), (std::vector<int>{0, 3840}));
    EXPECT_EQ(track.GetScore().noteTrack.GetNumEvents(), 3);
    EXPECT_EQ(undo.getUndoDescription(), "Transfer MIDI");
    ASSERT_TRUE(undo.undo());
    // Nothing is left after a single undo, so tempo, signature and note were changed in one
    // transaction. The XML comparisons also catch altered properties that equal clocks would hide.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(track.GetScore().noteTrack.tree.toXmlString(), notesBefore);
    EXPECT_EQ(track.GetScore().tempoTrack->tree.toXmlString(), tempoBefore);
    EXPECT_EQ(Clocks(*track.GetScore().timeSignatureTrack), (std::vector<int>{0}));
}

TEST(MidiTransfer, NotesOnlyLeaveTheSongsTempoAlone) {
    InstrumentRig rig;
    Singer& track = *rig.processor->GetSinger();
    MidiCaptureTracks& capture = rig.processor->GetCapture();
    capture.Reset(40.0, false, true, false, {});
    capture.CaptureFromPlayHead(1920, 3, 4, 90.0);
    // No note was captured, yet the transfer succeeds; the captured 90 BPM and 3/4 are left out
    // because the tempo flag is off.
    ASSERT_TRUE(TransferCapturedMidi(track, capture));
    EXPECT_EQ(Clocks(*track.GetScore().tempoTrack), (std::vector<int>{0}));
    EXPECT_EQ(Clocks(*track.GetScore().timeSignatureTrack), (std::vector<int>{0}));
}

// The host stops while the instrument is bypassed: the recording still ends with a
// transfer and the state follows the host.
TEST(MidiCapture, AHostStopWhileBypassedStillTransfers) {
    InstrumentRig rig;
    rig.processor->StartMidiRecording(40.0, true, true, false, {});
    RecordBlock(rig, 96000, 120.0,
                {{12000, juce::MidiMessage::noteOn(1, 72, 0.5f)}, {36000, juce::MidiMessage::noteOff(1, 72)}});
    // Drops the commands from starting and recording, so PlayStateChanged below has to come from
    // the stop.
    rig.log.ids.clear();
    // The stop is reported at the sample right after the recorded block. The test never calls
    // TransferRecordedMidi itself: the bypassed block and the delivery after it have to bring the
    // note into the song.
    rig.head.MoveTo(false, 96000 + kRecordBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    rig.processor->processBlockBypassed(buffer, midi);
    rig.processor->DeliverAudioThreadNews();
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kStopped);
    EXPECT_TRUE(rig.log.Holds(ProcessorCommandIDs::PlayStateChanged));
    EXPECT_EQ(Clocks(rig.processor->GetSinger()->GetScore().noteTrack), (std::vector<int>{0, 960, 4320}));
}

}  // namespace cantelo
