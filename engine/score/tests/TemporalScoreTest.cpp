/*
 * Checks the score that records the calls it receives and replays them into another score. The
 * tests feed it through the writable interface, replay it into a recording sink and compare the
 * event texts, so both content and order count. Replaying, copying, clearing and changing a
 * recorded note are covered in turn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/score/TemporalScore.h"
#include "engine/score/tests/RecordingSink.h"

using namespace nwsinger2;
using nwsinger2::testing::Events;
using nwsinger2::testing::RecordingSink;

namespace {

ScoreNote MakeNote(const char* lyric, uint64_t duration) {
    ScoreNote note;
    note.rest = false;
    note.duration = duration;
    note.lyric = lyric;
    return note;
}

// Every kind of event, marks and notes interleaved.
void WriteEveryKind(IScoreWritable& score) {
    score.SetEncoding("utf-8");
    score.AddTempoMark(120.5);
    score.AddNote(MakeNote("a", 960));
    score.AddBeatMark(ScoreBeat(3, 4));
    score.AddKeyMark(ScoreKey(ScoreMode::kMinor, -3));
    score.AddDynamicsMark(ScoreDynamics::kMf);
    score.StartCrescendo();
    score.AddNote(MakeNote("b", 480));
    score.StopCrescendo();
    score.StartDiminuendo();
    score.AddNote(ScoreNote());
    score.StopDiminuendo();
}

// Must list the calls of WriteEveryKind in the same order, one text per call. The default note
// shows up as "rest 0".
const Events kEveryKind = {
    "encoding utf-8",  "tempo 120.5",   "note C4 960 a",  "beat 3/4",         "key minor -3", "dynamics mf",
    "crescendo start", "note C4 480 b", "crescendo stop", "diminuendo start", "rest 0",       "diminuendo stop",
};

}  // namespace

TEST(TemporalScore, EmptyScoreWritesNothing) {
    TemporalScore score;
    RecordingSink sink;
    score.Write(sink);
    EXPECT_TRUE(sink.events.empty());
}

TEST(TemporalScore, ReplaysInterleavedEventsInArrivalOrderAsOftenAsAsked) {
    TemporalScore score;
    WriteEveryKind(score);
    // Each call makes exactly one record, the two ends of a crescendo or diminuendo included.
    EXPECT_EQ(score.GetRecordCount(), kEveryKind.size());

    RecordingSink first;
    score.Write(first);
    EXPECT_EQ(first.events, kEveryKind);

    RecordingSink twice;
    // Writing must not use up the records: the same sink written to twice holds the sequence
    // twice, end to end.
    score.Write(twice);
    score.Write(twice);
    Events expected = kEveryKind;
    expected.insert(expected.end(), kEveryKind.begin(), kEveryKind.end());
    EXPECT_EQ(twice.events, expected);
}

TEST(TemporalScore, KeepsCopiesOfWhatItWasGiven) {
    TemporalScore score;
    ScoreNote note = MakeNote("la", 240);
    score.AddNote(note);
    // Changing the caller's note after the call must not reach the recorded one.
    note.lyric = "changed";
    note.duration = 1;
    RecordingSink sink;
    score.Write(sink);
    EXPECT_EQ(sink.events, Events({"note C4 240 la"}));
}

TEST(TemporalScore, ClearDataEmptiesTheRecord) {
    TemporalScore score;
    WriteEveryKind(score);
    score.ClearData();
    EXPECT_EQ(score.GetRecordCount(), 0u);
    RecordingSink sink;
    score.Write(sink);
    EXPECT_TRUE(sink.events.empty());
    // The cleared score must be usable again. The sink is reused, which works because the replay
    // above added nothing to it.
    score.AddTempoMark(90);
    score.Write(sink);
    EXPECT_EQ(sink.events, Events({"tempo 90"}));
}

TEST(TemporalScore, ChainsIntoAnotherTemporalScore) {
    TemporalScore source;
    WriteEveryKind(source);
    TemporalScore copy;
    // A TemporalScore is itself a valid target, so scores can be chained as stages.
    source.Write(copy);
    RecordingSink sink;
    copy.Write(sink);
    EXPECT_EQ(sink.events, kEveryKind);
}

namespace {

// A subclass that changes a buffered note after the fact, as score filters do.
class LyricFixingScore : public TemporalScore {
public:
    // A "-" note is not recorded; its duration goes to the last recorded note. If there is none
    // yet, it is kept like an ordinary note.
    void AddNote(const ScoreNote& note) override {
        if (last_ != nullptr && note.lyric == "-") {
            last_->GetValue().duration += note.duration;
            return;
        }
        // The base class takes ownership of the adder and returns a plain pointer to it, through
        // which the note can still be changed later.
        last_ = AppendRecord(std::make_unique<NoteAdder>(note));
    }
    void ClearData() override {
        // The pointer must be dropped together with the records; otherwise the next "-" note would
        // lengthen a note that is gone.
        last_ = nullptr;
        TemporalScore::ClearData();
    }

private:
    // Borrowed from the base class's records; null until a note is recorded and again after
    // ClearData().
    NoteAdder* last_ = nullptr;
};

}  // namespace

TEST(TemporalScore, SubclassesCanChangeBufferedNotes) {
    LyricFixingScore score;
    score.AddNote(MakeNote("a", 480));
    score.AddTempoMark(100);
    // The tempo mark in between does not matter: the note before it grows to 480 + 240 = 720 and
    // keeps its place.
    score.AddNote(MakeNote("-", 240));
    RecordingSink sink;
    score.Write(sink);
    EXPECT_EQ(sink.events, Events({"note C4 720 a", "tempo 100"}));
    score.ClearData();
    // With no earlier note left after clearing, the "-" note is recorded itself, with its own
    // duration of 10.
    score.AddNote(MakeNote("-", 10));
    RecordingSink after;
    score.Write(after);
    EXPECT_EQ(after.events, Events({"note C4 10 -"}));
}
