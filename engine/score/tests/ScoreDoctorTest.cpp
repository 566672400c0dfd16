/*
 * Checks the repairs made to ties and slurs as notes are added one after another. Each test feeds
 * a doctor, replays it into a recording sink and compares the lines of text. Ties are judged by
 * the notes that follow them, while numbered slurs, which may nest or overlap, are merged into a
 * single start and stop. Both depend on what came before, so the order of the notes is part of
 * each case.
 */
#include "engine/score/ScoreDoctor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/score/tests/RecordingSink.h"

using namespace nwsinger2;
using nwsinger2::testing::Events;
using nwsinger2::testing::RecordingSink;

namespace {

ScoreNote Note(int32_t step, const char* lyric) {
    ScoreNote note;
    note.rest = false;
    note.duration = 960;
    note.pitch = ScorePitch(step, 4);
    note.lyric = lyric;
    return note;
}

ScoreNote Rest() {
    ScoreNote rest;
    rest.duration = 960;
    return rest;
}

// Takes the note by value and returns the changed copy, so these helpers can be nested around a
// note, as in TieStart(TieStop(...)).
ScoreNote TieStart(ScoreNote note) {
    note.tieStart = true;
    return note;
}

ScoreNote TieStop(ScoreNote note) {
    note.tieStop = true;
    return note;
}

// The numbers started come first in the arguments, but the stops are applied first, so a note
// listing the same number in both ends one slur and begins the next.
ScoreNote Slurs(ScoreNote note, std::initializer_list<int32_t> started, std::initializer_list<int32_t> stopped) {
    for (int32_t number : stopped) note.slurNumbers.Stop(number);
    for (int32_t number : started) note.slurNumbers.Start(number);
    return note;
}

Events Replay(ScoreDoctor& doctor) {
    RecordingSink sink;
    doctor.Write(sink);
    return sink.events;
}

}  // namespace

// In the nested case slur 1 opens on a, 2 opens on b and closes on c, and 1 closes on d. A start
// is written when the first slur opens and a stop when the last one closes, so b and c carry
// nothing. A tie start survives if the next note has the same pitch; before a rest or another
// pitch it is dropped.
TEST(ScoreDoctor, RepairsTiesAndSlursAsNotesArrive) {
    const struct {
        const char* what;
        std::vector<ScoreNote> notes;
        Events expected;
    } cases[] = {
        {"nested slurs become one outer slur",
         {Slurs(Note(0, "a"), {1}, {}), Slurs(Note(2, "b"), {2}, {}), Slurs(Note(4, "c"), {}, {2}),
          Slurs(Note(5, "d"), {}, {1})},
         {"note C4 960 a | slur-start", "note D4 960 b", "note E4 960 c", "note F4 960 d | slur-stop"}},
        {"overlapping slurs too",
         {Slurs(Note(0, "a"), {1}, {}), Slurs(Note(2, "b"), {2}, {}), Slurs(Note(4, "c"), {}, {1}),
          Slurs(Note(5, "d"), {}, {2})},
         {"note C4 960 a | slur-start", "note D4 960 b", "note E4 960 c", "note F4 960 d | slur-stop"}},
        {"a slur stopped and restarted on one note goes on",
         {Slurs(Note(0, "a"), {1}, {}), Slurs(Note(2, "b"), {1}, {1}), Slurs(Note(4, "c"), {}, {1})},
         {"note C4 960 a | slur-start", "note D4 960 b", "note E4 960 c | slur-stop"}},
        {"slur numbers replace the flags a note came with",
         {[] {
             ScoreNote n = Slurs(Note(0, "a"), {3}, {});
             // Contradicts the numbers on purpose. The expected line has a start and no stop, so
             // the flag was overwritten.
             n.slurStop = true;
             return n;
         }()},
         {"note C4 960 a | slur-start"}},
        {"a note without numbers keeps its flags",
         {[] {
             ScoreNote n = Note(0, "a");
             n.slurStop = true;
             return n;
         }()},
         {"note C4 960 a | slur-stop"}},
        {"a stop for a slur that was never started opens nothing",
         {Slurs(Note(0, "a"), {}, {4}), Slurs(Note(2, "b"), {1}, {}), Slurs(Note(4, "c"), {}, {1})},
         {"note C4 960 a", "note D4 960 b | slur-start", "note E4 960 c | slur-stop"}},
        {"a tie start before a rest is dropped", {TieStart(Note(0, "a")), Rest()}, {"note C4 960 a", "rest 960"}},
        {"a tie start before another pitch is dropped",
         {TieStart(Note(0, "a")), Note(2, "b")},
         {"note C4 960 a", "note D4 960 b"}},
        {"an unstopped chain gets a stop on its last note",
         {TieStart(Note(0, "a")), Note(0, "-"), Note(2, "b")},
         {"note C4 960 a | tie-start", "note C4 960 - | tie-stop", "note D4 960 b"}},
        {"a stopped tie stays as it came",
         {TieStart(Note(0, "a")), TieStop(Note(0, "-")), Rest()},
         {"note C4 960 a | tie-start", "note C4 960 - | tie-stop", "rest 960"}},
        {"a tie running on a chain keeps going",
         {TieStart(Note(0, "a")), TieStart(TieStop(Note(0, "-"))), TieStop(Note(0, "-"))},
         {"note C4 960 a | tie-start", "note C4 960 - | tie-start tie-stop", "note C4 960 - | tie-stop"}},
        {"a tie still open at the end stays open", {TieStart(Note(0, "a"))}, {"note C4 960 a | tie-start"}},
        {"lyrics are kept as they came", {Note(0, "it&apos;s")}, {"note C4 960 it&apos;s"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new doctor for each case, since an open tie or slur would otherwise reach into the
        // next one.
        ScoreDoctor doctor;
        for (const ScoreNote& note : c.notes) doctor.AddNote(note);
        EXPECT_EQ(Replay(doctor), c.expected);
    }
}

// The crescendo start falls between the two tied notes and must not break the tie: the second C4
// still gets its stop, and the marks keep their places.
TEST(ScoreDoctor, MarksPassUnchangedBetweenNotes) {
    ScoreDoctor doctor;
    doctor.AddTempoMark(120.0);
    doctor.AddNote(TieStart(Note(0, "a")));
    doctor.StartCrescendo();
    doctor.AddNote(Note(0, "-"));
    doctor.StopCrescendo();
    doctor.AddNote(Rest());
    EXPECT_EQ(Replay(doctor), (Events{"tempo 120", "note C4 960 a | tie-start", "crescendo start",
                                      "note C4 960 - | tie-stop", "crescendo stop", "rest 960"}));
}

TEST(ScoreDoctor, ClearingForgetsTheOpenTieButNotTheOpenSlurs) {
    ScoreDoctor doctor;
    // Leaves both a tie and slur 1 open at the moment of clearing.
    doctor.AddNote(Slurs(TieStart(Note(0, "a")), {1}, {}));
    doctor.ClearData();
    EXPECT_TRUE(Replay(doctor).empty());
    // Has the pitch of the tied note on purpose. If the tie were remembered, this note would come
    // out with a tie stop.
    doctor.AddNote(Note(0, "b"));
    doctor.AddNote(Note(2, "c"));
    // The slur opened before clearing closes here.
    doctor.AddNote(Slurs(Note(4, "d"), {}, {1}));
    // The stop on the last note shows that slur 1 was still counted as open; a stop for a slur
    // never started writes nothing.
    EXPECT_EQ(Replay(doctor), (Events{"note C4 960 b", "note D4 960 c", "note E4 960 d | slur-stop"}));
}
