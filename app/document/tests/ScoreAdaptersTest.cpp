/*
 * Plays engine-style calls by hand into the two adapters that fill a Score, then reads the score's
 * tracks to see what arrived. The calls carry no clock: an adapter keeps a running one that notes
 * and rests advance, and a mark lands wherever it stands. Constructing an adapter already clears
 * tracks, so the tests prepare the score first, then build the adapter, then make the calls. A
 * result of 0 means accepted, kRefused means refused. The last test goes the whole way round, from
 * a score into an engine score and back through the adapter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/document/ScoreForMusicalSymbol.h"
#include "app/document/ScoreForNWScore.h"
#include "app/document/tests/RecordingEngineScore.h"
#include "app/document/tests/TrackTestSupport.h"
#include "engine/api/NWScore.h"

namespace cantelo {

namespace {

constexpr int kRefused = 5;

// Lists clocks in tree order without sorting, so comparing with a literal list checks the order
// and number of events as well as their places.
std::vector<int> ClocksOf(const EventTrack& track) {
    std::vector<int> clocks;
    for (const auto& event : track.tree) clocks.push_back(event[ScoreIds::Clock]);
    return clocks;
}

}  // namespace

// Three pieces of 480 make one note of 1440, and the next note therefore starts at clock 1440. The
// flags are spread over the pieces on purpose: accent comes only from the second, breath and slur
// stop only from the third, so the joined note must collect them from all of its pieces.
TEST(ScoreForNWScore, TiedPiecesJoinIntoOneNote) {
    Score score(nullptr, nullptr, nullptr);
    Score::ScoreForNWScore adapter(score, nullptr, 1, false, false);
    EXPECT_EQ(adapter.AddNote(480, "a", 60, false, false, 1, 1, 3, false, 1), 0);
    // A middle piece passes tie 0 and an empty lyric, just as the calls for an untied note could.
    // It joins because the tie opened by the first piece has not been closed yet.
    EXPECT_EQ(adapter.AddNote(480, "", 60, true, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(adapter.AddNote(480, "", 60, false, false, 2, 2, 3, true, 1), 0);
    // Language 0 is passed here, and the check at the end expects 1, the value given to the
    // adapter's constructor.
    EXPECT_EQ(adapter.AddNote(480, "b", 62, false, false, 0, 0, 3, false, 0), 0);
    ASSERT_EQ(score.noteTrack.GetNumEvents(), 2);
    EXPECT_EQ(SpansOf(score.noteTrack.tree), (std::vector<NoteSpan>{{0, 1440, "a"}, {1440, 480, "b"}}));
    const auto joined = score.noteTrack.GetEvent(0);
    for (const auto* flag : {&ScoreIds::SlurStart, &ScoreIds::SlurStop, &ScoreIds::Accent, &ScoreIds::Breath})
        EXPECT_TRUE(static_cast<bool>(joined[*flag])) << flag->toString();
    // The flag has to be absent, not merely false: a stored false would fail here.
    EXPECT_FALSE(joined.hasProperty(ScoreIds::Staccato));
    EXPECT_EQ(static_cast<int>(score.noteTrack.GetEvent(1)[ScoreIds::NoteLanguage]), 1);  // the default language
}

TEST(ScoreForNWScore, MalformedTextOfAnyPieceReadsAsWindows1252) {
    Score score(nullptr, nullptr, nullptr);
    Score::ScoreForNWScore adapter(score, nullptr, 1, false, false);
    // Malformed UTF-8 as an imported file may hold: a cut sequence, and an overlong one that
    // decodes to fewer bytes than it takes.
    EXPECT_EQ(adapter.AddNote(480, "ka\xe3\x81", 60, false, false, 1, 0, 3, false, 1), 0);
    // The bytes c1 81 would decode to the single letter A (0x41) if the overlong form were let
    // through. This piece closes the tie and carries text of its own, which is appended to the
    // first piece's lyric.
    EXPECT_EQ(adapter.AddNote(480, "\xc1\x81z", 60, false, false, 2, 0, 3, false, 1), 0);
    ASSERT_EQ(score.noteTrack.GetNumEvents(), 1);
    // Builds the expected characters from their code points. Each one equals its byte value, for
    // instance e3 becomes U+00E3, so every malformed byte must come out as one character.
    const auto character = [](juce::juce_wchar c) { return juce::String::charToString(c); };
    EXPECT_EQ(score.noteTrack.GetEvent(0)[ScoreIds::Lyric].toString(),
              "ka" + character(0xe3) + character(0x81) + character(0xc1) + character(0x81) + "z");
}

TEST(ScoreForNWScore, ConstructionClearsWhatItWillFill) {
    // The tempo and key tracks hold two events before construction, the initial one at clock 0 and
    // the one added at 960. A count of 2 means the track was left alone, 1 that it was cleared
    // back to its initial event. Each skip flag must protect its own track and not the other.
    const struct {
        bool skipTempo;
        bool skipBeatAndKey;
        size_t tempoCount;
        size_t keyCount;
    } cases[] = {{false, false, 1, 1}, {true, false, 2, 1}, {false, true, 1, 2}};
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        score.tempoTrack->Add(TempoTrack::MakeEvent(960, 90.0), nullptr);
        score.keyTrack->Add(KeyTrack::MakeEvent(960, 0, 3), nullptr);
        score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(960, 3), nullptr);
        score.noteTrack.Add(MakeNote({0, 480, "a"}), nullptr);
        // No call follows, so whatever the checks find was done by the constructor alone. Dynamics
        // and notes have no skip flag and are cleared in each case.
        const Score::ScoreForNWScore adapter(score, nullptr, 1, c.skipTempo, c.skipBeatAndKey);
        EXPECT_EQ(ClocksOf(*score.tempoTrack).size(), c.tempoCount);
        EXPECT_EQ(ClocksOf(*score.keyTrack).size(), c.keyCount);
        EXPECT_EQ(ClocksOf(score.dynamicsTrack), std::vector<int>{0});
        EXPECT_EQ(score.noteTrack.GetNumEvents(), 0);
    }
}

TEST(ScoreForNWScore, MarksOutOfRangeAreClampedOrLeftOutWithANotice) {
    // The rows sit on both sides of the limits: 99/32 passes while 100/4 and 3/64 do not, and
    // dynamics 10 passes while 11 does not. Tempo 400.0005 shows that the limit is not rounded and
    // that the notice prints enough digits to explain itself. NaN compares false with both limits,
    // so it needs its own way out and ends at 120 instead of at a limit.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // adapter built for its own row.
        int (*call)(Score::ScoreForNWScore&);
        // A null notice means that the mark must pass without any notice.
        const char* notice;
    } cases[] = {
        {"tempo 10", [](Score::ScoreForNWScore& a) { return a.AddTempoMark(10.0); },
         "Tempo 10 in bar 2 is outside 20 to 400 and was set to 20."},
        {"tempo 1600", [](Score::ScoreForNWScore& a) { return a.AddTempoMark(1600.0); },
         "Tempo 1600 in bar 2 is outside 20 to 400 and was set to 400."},
        {"tempo 400.0005", [](Score::ScoreForNWScore& a) { return a.AddTempoMark(400.0005); },
         "Tempo 400.0005 in bar 2 is outside 20 to 400 and was set to 400."},
        {"tempo NaN", [](Score::ScoreForNWScore& a) { return a.AddTempoMark(std::nan("")); },
         "Tempo not a number in bar 2 is outside 20 to 400 and was set to 120."},
        {"tempo 90", [](Score::ScoreForNWScore& a) { return a.AddTempoMark(90.0); }, nullptr},
        {"beat 0/4", [](Score::ScoreForNWScore& a) { return a.AddBeatMark(0, 4); },
         "Time signature 0/4 in bar 2 cannot be used and was left out."},
        {"beat 100/4", [](Score::ScoreForNWScore& a) { return a.AddBeatMark(100, 4); },
         "Time signature 100/4 in bar 2 cannot be used and was left out."},
        {"beat 3/64", [](Score::ScoreForNWScore& a) { return a.AddBeatMark(3, 64); },
         "Time signature 3/64 in bar 2 cannot be used and was left out."},
        {"beat 3/3 (the track takes powers of two)", [](Score::ScoreForNWScore& a) { return a.AddBeatMark(3, 3); },
         "Time signature 3/3 in bar 2 cannot be used and was left out."},
        {"beat 99/32", [](Score::ScoreForNWScore& a) { return a.AddBeatMark(99, 32); }, nullptr},
        {"key mode 2", [](Score::ScoreForNWScore& a) { return a.AddKeyMark(2, 0); },
         "Key mark (mode 2, 0 fifths) in bar 2 cannot be used and was left out."},
        {"key 1 -3", [](Score::ScoreForNWScore& a) { return a.AddKeyMark(1, -3); }, nullptr},
        {"dynamics 11", [](Score::ScoreForNWScore& a) { return a.AddDynamicsMark(11); },
         "Dynamics mark 11 in bar 2 cannot be used and was left out."},
        {"dynamics 10", [](Score::ScoreForNWScore& a) { return a.AddDynamicsMark(10); }, nullptr},
        {"wedge", [](Score::ScoreForNWScore& a) { return a.AddWedgeMark(0); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score score(nullptr, nullptr, nullptr);
        Score::ScoreForNWScore adapter(score, nullptr, 1, false, false);
        // Moves the clock on by one bar of the initial 4/4, to 3840, so that the notices have to
        // name bar 2.
        EXPECT_EQ(adapter.AddRest(3840), 0);
        // Even a mark that is left out returns 0. A replay such as ReplayInto stops at the first
        // nonzero result, so a refusal here would cost the rest of the song.
        EXPECT_EQ(c.call(adapter), 0);
        if (c.notice == nullptr)
            EXPECT_TRUE(adapter.notices.isEmpty()) << adapter.notices.joinIntoString("\n");
        else
            EXPECT_EQ(adapter.notices.joinIntoString("\n"), c.notice);
        // The replay goes on: a later note lands at the running clock.
        EXPECT_EQ(adapter.AddNote(480, "a", 60, false, false, 0, 0, 3, false, 1), 0);
        EXPECT_EQ(ClocksOf(score.noteTrack), (std::vector<int>{3840}));
    }
}

// The four marks follow one rest and all land at 3840, so a mark does not advance the clock. Each
// is added beside the initial event at 0, which is why event 1 is the one read back.
TEST(ScoreForNWScore, MarksLandAtTheRunningClock) {
    Score score(nullptr, nullptr, nullptr);
    Score::ScoreForNWScore adapter(score, nullptr, 1, false, false);
    EXPECT_EQ(adapter.AddRest(3840), 0);
    EXPECT_EQ(adapter.AddTempoMark(1600.0), 0);
    EXPECT_EQ(adapter.AddBeatMark(99, 32), 0);
    EXPECT_EQ(adapter.AddKeyMark(1, -3), 0);
    EXPECT_EQ(adapter.AddDynamicsMark(10), 0);
    EXPECT_EQ(ClocksOf(*score.tempoTrack), (std::vector<int>{0, 3840}));
    EXPECT_EQ(ClocksOf(*score.timeSignatureTrack), (std::vector<int>{0, 3840}));
    EXPECT_EQ(ClocksOf(*score.keyTrack), (std::vector<int>{0, 3840}));
    EXPECT_EQ(ClocksOf(score.dynamicsTrack), (std::vector<int>{0, 3840}));
    EXPECT_EQ(static_cast<int>(score.timeSignatureTrack->GetEvent(1)[ScoreIds::Beats]), 99);
    EXPECT_DOUBLE_EQ(static_cast<double>(score.tempoTrack->GetEvent(1)[ScoreIds::Tempo]), 400.0);
}

TEST(ScoreForNWScore, KeysBeyondSevenAccidentalsAreFolded) {
    // Twelve fifths lead back to the same pitch class, so the key is moved by twelves until it
    // lies within -7 to 7: 9 - 12 = -3 and -10 + 12 = 2. One step is not enough for 20, since 20 -
    // 12 = 8 is still too far, and a second gives -4. For 19 one step gives 7, which is allowed
    // and stays.
    const struct {
        int32_t fifths;
        int stored;
    } cases[] = {{9, -3}, {-10, 2}, {8, -4}, {-8, 4}, {7, 7}, {-7, -7}, {20, -4}, {19, 7}, {0, 0}};
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        Score::ScoreForNWScore adapter(score, nullptr, 1, false, false);
        ASSERT_EQ(adapter.AddKeyMark(0, c.fifths), 0);
        // No rest came first, so the mark is at clock 0 and takes the place of the initial key.
        // That is why event 0 holds the result.
        EXPECT_EQ(static_cast<int>(score.keyTrack->GetEvent(0)[ScoreIds::Fifths]), c.stored) << c.fifths;
    }
}

TEST(ScoreForNWScore, SkippedMarksAreAcceptedAndDropped) {
    Score score(nullptr, nullptr, nullptr);
    // A value other than the initial 120 shows that the tempo was kept, not cleared and set up
    // again.
    score.tempoTrack->Replace(0, TempoTrack::MakeEvent(0, 100.0), nullptr);
    Score::ScoreForNWScore adapter(score, nullptr, 1, true, true);
    // A tempo of 10 lies below the lower limit, yet a skipped mark is simply accepted and dropped
    // like the 150 after it.
    EXPECT_EQ(adapter.AddTempoMark(10.0), 0);
    EXPECT_EQ(adapter.AddTempoMark(150.0), 0);
    EXPECT_EQ(adapter.AddBeatMark(3, 4), 0);
    EXPECT_EQ(adapter.AddKeyMark(1, 3), 0);
    EXPECT_EQ(static_cast<double>(score.tempoTrack->GetEvent(0)[ScoreIds::Tempo]), 100.0);
    EXPECT_EQ(static_cast<int>(score.timeSignatureTrack->GetEvent(0)[ScoreIds::Beats]), 4);
    EXPECT_EQ(static_cast<int>(score.keyTrack->GetEvent(0)[ScoreIds::Fifths]), 0);
}

// Each refused call breaks one rule: no duration, a tie or slur value of 3, a syllabic value of 4,
// a duration beyond the 32-bit int range, or a tie end with no note open. The good note afterwards
// must start at 0, which shows that none of them moved the clock.
TEST(ScoreForNWScore, RefusedNotesLeaveTheClock) {
    Score score(nullptr, nullptr, nullptr);
    Score::ScoreForNWScore adapter(score, nullptr, 1, false, false);
    EXPECT_EQ(adapter.AddNote(0, "a", 60, false, false, 0, 0, 3, false, 1), kRefused);
    EXPECT_EQ(adapter.AddNote(480, "a", 60, false, false, 3, 0, 3, false, 1), kRefused);
    EXPECT_EQ(adapter.AddNote(480, "a", 60, false, false, 0, 3, 3, false, 1), kRefused);
    EXPECT_EQ(adapter.AddNote(480, "a", 60, false, false, 0, 0, 4, false, 1), kRefused);
    // 3000000000 is more than 2147483647, the largest value of a 32-bit int, so it must be refused
    // before it is narrowed.
    EXPECT_EQ(adapter.AddNote(3000000000ULL, "a", 60, false, false, 0, 0, 3, false, 1), kRefused);
    EXPECT_EQ(adapter.AddNote(480, "", 60, false, false, 2, 0, 3, false, 1), kRefused);  // nothing to continue
    // A rest of no length is accepted, unlike a note of no length, and leaves the clock at 0.
    EXPECT_EQ(adapter.AddRest(0), 0);
    EXPECT_EQ(adapter.AddNote(480, "a", 60, false, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(SpansOf(score.noteTrack.tree), (std::vector<NoteSpan>{{0, 480, "a"}}));
    EXPECT_EQ(adapter.AddRest(3000000000ULL), kRefused);
}

TEST(ScoreForNWScore, FillingIsUndoable) {
    Score score(nullptr, nullptr, nullptr);
    // Added without an undo manager, so the later undo cannot take this note away.
    score.noteTrack.Add(MakeNote({0, 480, "old"}), nullptr);
    juce::UndoManager undo;
    // Puts the clearing done by the constructor and the calls after it into one transaction, so
    // that a single undo takes back both.
    undo.beginNewTransaction();
    {
        Score::ScoreForNWScore adapter(score, &undo, 1, false, false);
        adapter.AddTempoMark(90.0);
        adapter.AddNote(960, "new", 60, false, false, 0, 0, 3, false, 1);
    }
    EXPECT_EQ(SpansOf(score.noteTrack.tree), (std::vector<NoteSpan>{{0, 960, "new"}}));
    undo.undo();
    // The old note returns only if the constructor's clearing went through the undo manager too.
    EXPECT_EQ(SpansOf(score.noteTrack.tree), (std::vector<NoteSpan>{{0, 480, "old"}}));
    EXPECT_EQ(static_cast<double>(score.tempoTrack->GetEvent(0)[ScoreIds::Tempo]), 120.0);
}

// The adapter clears and fills tempo, time signature and key, while notes and dynamics stay as
// they were. Notes still count as time: the note of 1920 puts the tempo at 1920, and the rest
// after it puts the time signature and key at 3840.
TEST(ScoreForMusicalSymbol, KeepsOnlyTheSongWideMarks) {
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(MakeNote({0, 480, "kept"}), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(960, 80.0), nullptr);
    Score::ScoreForMusicalSymbol adapter(score, nullptr);
    EXPECT_EQ(ClocksOf(*score.tempoTrack), std::vector<int>{0});
    EXPECT_EQ(adapter.AddNote(1920, "x", 60, false, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(adapter.AddTempoMark(150.0), 0);
    EXPECT_EQ(adapter.AddRest(1920), 0);
    EXPECT_EQ(adapter.AddBeatMark(6, 8), 0);
    EXPECT_EQ(adapter.AddKeyMark(0, 9), 0);
    // Out of range for the other adapter, but accepted here because dynamics and wedges are
    // dropped unread.
    EXPECT_EQ(adapter.AddDynamicsMark(99), 0);
    EXPECT_EQ(adapter.AddWedgeMark(7), 0);
    EXPECT_EQ(adapter.AddNote(0, "x", 60, false, false, 0, 0, 3, false, 1), kRefused);
    // Refused outright, where ScoreForNWScore clamps to 20 and adds a notice. The clocks checked
    // next show that no event was left behind.
    EXPECT_EQ(adapter.AddTempoMark(10.0), kRefused);
    EXPECT_EQ(ClocksOf(*score.tempoTrack), (std::vector<int>{0, 1920}));
    EXPECT_EQ(ClocksOf(*score.timeSignatureTrack), (std::vector<int>{0, 3840}));
    EXPECT_EQ(static_cast<int>(score.keyTrack->GetEvent(1)[ScoreIds::Fifths]), -3);
    EXPECT_EQ(ClocksOf(score.dynamicsTrack), std::vector<int>{0});
    EXPECT_EQ(SpansOf(score.noteTrack.tree), (std::vector<NoteSpan>{{0, 480, "kept"}}));
}

// What the engine score hands back is what was written: notes, tied pieces merged,
// marks at their clocks, whether the engine's own score or a plain recording
// holds it in between.
namespace {

// Key, tempo and dynamics at 960, 1920 and 2880 fall inside the first note, which lasts to 3840.
// Calls carry no clock, so those marks can only arrive in place if the note is sent in pieces, and
// reading back must join the pieces again. The gap from 4320 to 5760 has to travel as rests.
void FillRoundTripScore(Score& score) {
    score.tempoTrack->Add(TempoTrack::MakeEvent(1920, 90.0), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840, 3, 4), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(960, 1, -2), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(2880, 8), nullptr);
    score.noteTrack.Add(NoteTrack::MakeEvent(0, 3840, "ka", 64, 1, 1, true, false, false, 1, false), nullptr);
    score.noteTrack.Add(NoteTrack::MakeEvent(3840, 480, "ra", 65, 2, 2, false, true, true, 1, false), nullptr);
    score.noteTrack.Add(NoteTrack::MakeEvent(5760, 720, "a", 67, 0, 3, false, false, false, 2, false), nullptr);
}

// Uses EXPECT throughout, so one run reports every track that differs. The note trees are printed
// as well.
void ExpectSameScore(const Score& readBack, const Score& score) {
    EXPECT_TRUE(IdenticalTrees(readBack.tempoTrack->tree, score.tempoTrack->tree));
    EXPECT_TRUE(IdenticalTrees(readBack.timeSignatureTrack->tree, score.timeSignatureTrack->tree));
    EXPECT_TRUE(IdenticalTrees(readBack.keyTrack->tree, score.keyTrack->tree));
    EXPECT_TRUE(IdenticalTrees(readBack.dynamicsTrack.tree, score.dynamicsTrack.tree));
    EXPECT_TRUE(IdenticalTrees(readBack.noteTrack.tree, score.noteTrack.tree))
        << readBack.noteTrack.tree.toXmlString() << score.noteTrack.tree.toXmlString();
}

// Writes the score into an engine score and reads it back through the adapter
// with copyOut, which replays the engine score's content into the adapter.
template <typename EngineScore, typename CopyOut>
void ExpectRoundTrip(EngineScore& engine, CopyOut copyOut) {
    Score score(nullptr, nullptr, nullptr);
    FillRoundTripScore(score);
    // A failed ASSERT leaves only this helper, not the calling test, so the caller's second round
    // trip still runs.
    ASSERT_TRUE(score.WriteToEngineScore(engine, {}, false, false));

    Score readBack(nullptr, nullptr, nullptr);
    {
        // The inner block ends the adapter's life before the scores are compared.
        Score::ScoreForNWScore adapter(readBack, nullptr, 1, false, false);
        ASSERT_EQ(copyOut(adapter), 0);
    }
    ExpectSameScore(readBack, score);
}

}  // namespace

TEST(ScoreRoundTrip, WrittenToAnEngineScoreAndReadBackKeepsNotesAndMarks) {
    {
        SCOPED_TRACE("the calls as they came");
        RecordingEngineScore engine;
        // The recording refuses nothing by default, so the replay sends the written calls
        // unchanged. A failure here points to the writing or reading side, not to the engine's
        // storage.
        ExpectRoundTrip(engine, [&](nwsinger2::INWScore& adapter) { return engine.ReplayInto(adapter); });
    }
    {
        SCOPED_TRACE("what the engine's score kept");
        nwsinger2::NWScore engine;
        // The same trip through the engine's own score, which shows in addition that its storage
        // and CopyTo lose nothing the adapter needs.
        ExpectRoundTrip(engine, [&](nwsinger2::INWScore& adapter) { return engine.CopyTo(adapter); });
    }
}

}  // namespace cantelo
