/*
 * Checks that replacing a span of events inside a score gives the same result as building the
 * edited score from scratch. A plain vector of events serves as the model: each random edit is
 * applied to the vector and to the score, a second score is built from the vector, and the two are
 * compared as replayed text. The same run checks which events a score reports as changed since a
 * mark. Refused replacements must leave both scores as they were, and a table of small cases pins
 * the reasons for a refusal.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreMode.h"
#include "engine/score/ScoreNote.h"
#include "engine/score/SingerScore.h"
#include "engine/score/tests/RecordingSink.h"

using namespace nwsinger2;
using nwsinger2::testing::Events;
using nwsinger2::testing::RecordingSink;

namespace {

// One event as a score receives it, to be given to any number of scores.
struct GivenEvent {
    // Notes and rests share one kind, told apart by the flag in the note. Beat, key and dynamics
    // carry no value, because Give supplies a fixed one for each.
    enum class Kind { kNote, kTempo, kBeat, kKey, kDynamics, kCrescendo, kDiminuendo, kStopCrescendo };
    Kind kind = Kind::kNote;
    ScoreNote note;
    // Read for tempo events alone.
    double tempo = 120.0;
};

using GivenEvents = std::vector<GivenEvent>;

// Gives the half-open range from begin up to but not including end, in order. The order matters
// because a score may repair earlier notes as later ones arrive.
void Give(SingerScore& score, const GivenEvents& events, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const GivenEvent& e = events[i];
        switch (e.kind) {
            case GivenEvent::Kind::kNote: score.AddNote(e.note); break;
            case GivenEvent::Kind::kTempo: score.AddTempoMark(e.tempo); break;
            case GivenEvent::Kind::kBeat: score.AddBeatMark(ScoreBeat(3, 4)); break;
            case GivenEvent::Kind::kKey: score.AddKeyMark(ScoreKey(ScoreMode::kMinor, -2)); break;
            case GivenEvent::Kind::kDynamics: score.AddDynamicsMark(ScoreDynamics::FromIndex(7)); break;
            case GivenEvent::Kind::kCrescendo: score.StartCrescendo(); break;
            case GivenEvent::Kind::kDiminuendo: score.StartDiminuendo(); break;
            case GivenEvent::Kind::kStopCrescendo: score.StopCrescendo(); break;
        }
    }
}

void Give(SingerScore& score, const GivenEvents& events) {
    Give(score, events, 0, events.size());
}

// Compares scores by what they write out, not by how they hold it, so an edited score and a
// rebuilt one may differ inside.
Events ReplayScore(SingerScore& score) {
    RecordingSink sink;
    score.Write(sink);
    return sink.events;
}

// Notes, rests and marks in random order; with ties, some of them broken by a note of
// another pitch or a rest, as the doctor repairs them.
GivenEvents RandomEvents(std::mt19937& random, size_t count, bool ties) {
    GivenEvents events;
    for (size_t i = 0; i < count; ++i) {
        GivenEvent e;
        // Out of 20 rolls, 0 and 1 give a tempo or a beat, 2 one of the other marks, 3 a rest and
        // the remaining 16 a note. The draws use the generator with a plain remainder, so a seed
        // gives the same events on each run; adding or moving a draw changes all the events after
        // it.
        const int roll = static_cast<int>(random() % 20);
        if (roll < 2) {
            e.kind = roll == 0 ? GivenEvent::Kind::kTempo : GivenEvent::Kind::kBeat;
            // Drawn for a beat as well, which doesn't use it. The values are whole numbers from 60
            // to 179, which the sink prints exactly.
            e.tempo = 60.0 + static_cast<double>(random() % 120);
        } else if (roll == 2) {
            const GivenEvent::Kind kinds[] = {GivenEvent::Kind::kKey, GivenEvent::Kind::kDynamics,
                                              GivenEvent::Kind::kCrescendo, GivenEvent::Kind::kDiminuendo,
                                              GivenEvent::Kind::kStopCrescendo};
            e.kind = kinds[random() % 5];
        } else {
            e.note.rest = roll == 3;
            e.note.duration = 240 * (1 + random() % 4);
            if (!e.note.rest) {
                // With three pitches to choose from, neighbouring notes often share one, so random
                // ties are sometimes whole and sometimes broken.
                e.note.pitch = ScorePitch(static_cast<int32_t>(random() % 3), 4);
                e.note.lyric = std::string(1, static_cast<char>('a' + random() % 26));
                e.note.accent = random() % 7 == 0;
                if (ties) {
                    e.note.tieStart = random() % 6 == 0;
                    // A note never both starts and stops a tie here. The second draw is skipped
                    // when the first one set a start.
                    e.note.tieStop = !e.note.tieStart && random() % 6 == 0;
                }
            }
        }
        events.push_back(e);
    }
    return events;
}

// Accepted and refused add up to the number of edits in a run. Followed counts the edits after
// which the score could still name a changed span.
struct SpanCounts {
    int accepted = 0;
    int refused = 0;
    int followed = 0;
};

// The span a score tells changed since its mark holds every change: the events before
// and after it are those at the mark.
void ExpectChangesWithinSpan(const SingerScore& score, uint64_t mark, const Events& atMark, const Events& now,
                             SpanCounts& counts) {
    // The caller takes the mark and the text in atMark at the same moment; otherwise the positions
    // in the span would refer to a different list.
    IScoreWriter::EventSpan span;
    // A score may answer that it no longer knows, and that is no failure here. The count lets the
    // caller demand that it doesn't happen too often.
    if (!score.GetEventsChangedSince(mark, span)) return;
    ++counts.followed;
    // These two checks come first because the loops below index both lists by the span. With 10
    // events at the mark and a span of first 3, before 2 and after 4, there must be 12 events now.
    ASSERT_LE(span.first + span.before, atMark.size());
    ASSERT_EQ(atMark.size() - span.before + span.after, now.size());
    for (size_t i = 0; i < span.first; ++i) ASSERT_EQ(atMark[i], now[i]) << "before the span, at " << i;
    // Events past the span have moved by the difference in length: in the same example old event 5
    // is now event 7. The index starts at or above span.before, so the subtraction can't wrap
    // below zero.
    for (size_t i = span.first + span.before; i < atMark.size(); ++i)
        ASSERT_EQ(atMark[i], now[i - span.before + span.after]) << "after the span, at " << i;
}

// Edit after edit on one score: each replacement either leaves the score as the whole
// list of events with the span replaced builds it, or is refused and changes nothing.
SpanCounts ReplaceAtRandom(uint32_t seed, bool ties) {
    std::mt19937 random(seed);
    // The model of what the score should hold. It has to follow each accepted edit and each event
    // added later.
    GivenEvents events = RandomEvents(random, 60, ties);
    SingerScore score;
    Give(score, events);
    SpanCounts counts;
    uint64_t mark = score.MarkEvents();
    Events atMark = ReplayScore(score);
    for (int step = 0; step < 80; ++step) {
        const size_t size = events.size();
        // The start may equal the size, which makes the edit an insertion at the end, and the
        // count never reaches past the end. The overrides below keep that true: moving the start
        // to 0 only leaves more room for the count.
        size_t first = random() % (size + 1);
        size_t count = random() % (size - first + 1);
        if (step % 10 == 0) first = 0;                      // the first events
        if (step % 10 == 5) count = size - first;           // up to the end
        if (step % 10 == 7) count = count > 8 ? 8 : count;  // a short span
        GivenEvents replacement = RandomEvents(random, random() % 10, ties);
        if (step % 10 == 3) replacement.clear();  // events taken out only

        GivenEvents edited(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(first));
        edited.insert(edited.end(), replacement.begin(), replacement.end());
        edited.insert(edited.end(), events.begin() + static_cast<std::ptrdiff_t>(first + count), events.end());
        // Built from the edited list in one go, as the standard the replaced score is held to.
        SingerScore whole;
        Give(whole, edited);

        const Events before = ReplayScore(score);
        SingerScore from;
        Give(from, replacement);
        // Taken before the attempt, since an accepted replacement empties this score and a refused
        // one has to leave it as it was.
        const Events fromBefore = ReplayScore(from);
        if (score.ReplaceEvents(first, count, from)) {
            ++counts.accepted;
            EXPECT_EQ(ReplayScore(score), ReplayScore(whole)) << "seed " << seed << " step " << step;
            EXPECT_EQ(score.GetEventCount(), edited.size());
            EXPECT_EQ(from.GetEventCount(), 0u);
            // The model moves on only when the edit was accepted. After a refusal the next step
            // still starts from the old list.
            events = edited;
        } else {
            ++counts.refused;
            EXPECT_EQ(ReplayScore(score), before) << "seed " << seed << " step " << step;
            EXPECT_EQ(ReplayScore(from), fromBefore);
        }
        // Runs after refusals too, when the reported span must still fit a score that didn't
        // change.
        ExpectChangesWithinSpan(score, mark, atMark, ReplayScore(score), counts);
        // Marked again now and then: the changes are followed from the latest mark.
        if (step % 4 == 3) {
            mark = score.MarkEvents();
            atMark = ReplayScore(score);
        }
        // What arrives after an edit is repaired as it would be after a whole build.
        if (step % 9 == 8) {
            const GivenEvents more = RandomEvents(random, 4, ties);
            Give(score, more);
            // A note added may repair one before it: the changes are no longer known.
            IScoreWriter::EventSpan span;
            // Holds even when the mark was set moments before, as at step 35, where both this
            // block and the one above run. A new mark is needed before changes can be followed
            // again.
            EXPECT_FALSE(score.GetEventsChangedSince(mark, span));
            mark = score.MarkEvents();
            atMark = ReplayScore(score);
            events.insert(events.end(), more.begin(), more.end());
            SingerScore rebuilt;
            Give(rebuilt, events);
            EXPECT_EQ(ReplayScore(score), ReplayScore(rebuilt)) << "seed " << seed << " step " << step;
        }
    }
    return counts;
}

}  // namespace

TEST(ReplacedEvents, AReplacedSpanLeavesTheScoreAWholeBuildWouldHold) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const SpanCounts untied = ReplaceAtRandom(seed, false);
        // Without ties nothing can be open at the edge of a span, so all 80 edits of a run must go
        // through.
        EXPECT_EQ(untied.refused, 0) << "seed " << seed;
        // Between marks the replaced spans are followed.
        EXPECT_GT(untied.followed, 60) << "seed " << seed;
        // Seeds 101 to 112 keep these runs apart from the untied ones.
        const SpanCounts tied = ReplaceAtRandom(seed + 100, true);
        // Ties open at a span's edge are refused; most spans are not.
        EXPECT_GT(tied.accepted, 10) << "seed " << seed;
        // Makes sure the refusal branch was really exercised; with no refusals its checks would
        // pass without having run.
        EXPECT_GT(tied.refused, 0) << "seed " << seed;
    }
}

// A span that cuts a tie would leave one half of it without the other, so it is refused, while a
// span holding the whole tie is accepted. Numbered slurs are refused on either side, even when the
// slurred note lies outside the span.
TEST(ReplacedEvents, SpansOutsideTheScoreOrOpenTiesOrNumberedSlursAreRefused) {
    ScoreNote note;
    note.rest = false;
    note.duration = 960;
    // None of these notes sets a pitch, so they share one and their ties aren't broken by a change
    // of pitch.
    ScoreNote tieStart = note;
    tieStart.tieStart = true;
    ScoreNote tieStop = note;
    tieStop.tieStop = true;
    ScoreNote slurred = note;
    slurred.slurNumbers.Start(1);

    const struct {
        const char* what;
        std::vector<ScoreNote> score;
        // Positions count events, and each score here holds notes alone, so first and count can be
        // read straight off the lists.
        size_t first;
        size_t count;
        std::vector<ScoreNote> replacement;
        bool accepted;
    } cases[] = {
        {"a span past the end", {note, note}, 1, 2, {note}, false},
        {"a start past the end", {note, note}, 3, 0, {note}, false},
        {"an insertion at the end", {note, note}, 2, 0, {note}, true},
        {"a tie open where the span begins", {tieStart, tieStop, note}, 1, 2, {note}, false},
        {"a tie open where the span ends", {note, tieStart, tieStop}, 0, 2, {note}, false},
        {"a replacement that leaves a tie open", {note, note}, 0, 1, {tieStart}, false},
        {"a whole tie replaced", {note, tieStart, tieStop, note}, 1, 2, {tieStart, tieStop}, true},
        {"a score that read numbered slurs", {slurred, note}, 1, 1, {note}, false},
        {"a replacement that read numbered slurs", {note, note}, 1, 1, {slurred}, false},
    };
    for (const auto& c : cases) {
        SingerScore score;
        for (const ScoreNote& n : c.score) score.AddNote(n);
        SingerScore from;
        for (const ScoreNote& n : c.replacement) from.AddNote(n);
        const Events before = ReplayScore(score);
        EXPECT_EQ(score.ReplaceEvents(c.first, c.count, from), c.accepted) << c.what;
        // A refusal must leave the target's text unchanged and the replacement still full, so that
        // a caller can fall back to a whole build with it.
        if (!c.accepted) {
            EXPECT_EQ(ReplayScore(score), before) << c.what;
            EXPECT_EQ(from.GetEventCount(), c.replacement.size()) << c.what;
        }
    }
    SingerScore score;
    score.AddNote(note);
    // A score can't be its own replacement. The call is refused and the note stays.
    EXPECT_FALSE(score.ReplaceEvents(0, 1, score));
    EXPECT_EQ(score.GetEventCount(), 1u);
}
