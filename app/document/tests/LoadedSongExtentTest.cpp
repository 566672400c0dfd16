/*
 * Checks that LoadedSongExtent measures a song the way a real load fills a Score. Each case is a
 * list of steps, functions that make one call or a few on an INWScore. The list is replayed into
 * an adapter over an empty Score and again into the extent. Return codes, notes, end clock and
 * tempo map must then agree between the two. Notes and end clock are also held against the values
 * in the case, so that a mistake shared by both sides still shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/LoadedSongExtent.h"
#include "app/document/Score.h"
#include "app/document/ScoreForNWScore.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

using ReplayStep = std::function<int(nwsinger2::INWScore&)>;

ReplayStep SungPiece(uint64_t duration, uint64_t tie = 0, uint64_t noteNumber = 60, uint64_t slur = 0,
                     uint64_t syllabic = 3) {
    // Captured by value, because the step runs long after the arguments of this call are gone.
    return [=](nwsinger2::INWScore& target) {
        return target.AddNote(duration, "la", noteNumber, false, false, tie, slur, syllabic, false, 1);
    };
}

ReplayStep RestOf(uint64_t duration) {
    return [=](nwsinger2::INWScore& target) { return target.AddRest(duration); };
}

ReplayStep TempoOf(double tempo) {
    return [=](nwsinger2::INWScore& target) { return target.AddTempoMark(tempo); };
}

ReplayStep OtherMarks() {
    return [](nwsinger2::INWScore& target) {
        // All four marks are sent even if one is refused, and their codes are summed into one. The
        // language leaves open which call runs first, so no case may depend on their order.
        return target.AddBeatMark(3, 4) + target.AddKeyMark(1, 9) + target.AddDynamicsMark(42) + target.AddWedgeMark(1);
    };
}

// As the engine replays: the first refusal ends it. The codes met, in order.
std::vector<int> Replay(nwsinger2::INWScore& target, const std::vector<ReplayStep>& steps) {
    std::vector<int> codes;
    for (const ReplayStep& step : steps) {
        // The refusing code is kept before the loop ends, so two runs compare equal only if they
        // stopped at the same step with the same code.
        codes.push_back(step(target));
        if (codes.back() != 0) break;
    }
    return codes;
}

int LastNoteEnd(const NoteTrack& notes) {
    if (notes.GetNumEvents() == 0) return 0;
    const auto last = notes.GetLastEvent();
    // Added in 64 bits and capped, since a clock near the top of the int range plus a duration
    // could overflow an int.
    return static_cast<int>(
        std::min<int64_t>(int64_t{static_cast<int>(last[ScoreIds::Clock])} + static_cast<int>(last[ScoreIds::Duration]),
                          std::numeric_limits<int>::max()));
}

struct ExtentCase {
    const char* name;
    std::vector<ReplayStep> steps;
    bool hasNotes;
    int endClock;
};

}  // namespace

// The measuring replay and a real one into an empty score agree on every code, on
// whether a note landed, where the last one ends and on the tempo map.
TEST(LoadedSongExtent, MeasuresWhatTheScoreAdapterWouldFill) {
    // Held in 64 bits, so that kIntMax + 1 is a real value past the int range and does not wrap.
    constexpr uint64_t kIntMax = std::numeric_limits<int>::max();
    // The end is that of the last note that landed, so closing rests do not count: 480 + 240 + 960
    // = 1680 in the first case. A rest inside an open tie does not lengthen the note, whose pieces
    // give 480 + 480 = 960. A refused step leaves the earlier end standing.
    const ExtentCase cases[] = {
        {"notes and rests", {SungPiece(480), RestOf(240), SungPiece(960), RestOf(480)}, true, 1680},
        {"a tied note joins its pieces",
         {SungPiece(480, 1), SungPiece(480), SungPiece(480, 2), SungPiece(240)},
         true,
         1680},
        {"a rest inside an open tie", {SungPiece(480, 1), RestOf(960), SungPiece(480, 2)}, true, 960},
        {"a tie stop with nothing to continue ends the replay", {SungPiece(480, 2), SungPiece(480)}, false, 0},
        {"a note of no length ends the replay", {SungPiece(480), SungPiece(0), SungPiece(480)}, true, 480},
        {"a bad tie code", {SungPiece(480), SungPiece(480, 3)}, true, 480},
        {"a bad slur code", {SungPiece(480), SungPiece(480, 0, 60, 3)}, true, 480},
        {"a bad syllabic code", {SungPiece(480), SungPiece(480, 0, 60, 0, 4)}, true, 480},
        {"a note number past the int range", {SungPiece(480), SungPiece(480, 0, kIntMax + 1)}, true, 480},
        {"a note past the int range", {SungPiece(480), RestOf(kIntMax - 1000), SungPiece(2000)}, true, 480},
        {"a rest past the int range", {SungPiece(480), RestOf(kIntMax), SungPiece(480)}, true, 480},
        {"a tie lengthened past the int range",
         {SungPiece(kIntMax - 10, 1), RestOf(5), SungPiece(100, 2)},
         true,
         static_cast<int>(kIntMax - 10)},
        {"a note that ends at the int range", {RestOf(kIntMax - 480), SungPiece(480)}, true, static_cast<int>(kIntMax)},
        {"rests and marks only", {RestOf(960), TempoOf(90.0), OtherMarks(), RestOf(480)}, false, 0},
        {"tempo marks in and out of range",
         {TempoOf(1600.0), SungPiece(960), TempoOf(0.001), SungPiece(960), TempoOf(std::nan("")), SungPiece(960),
          TempoOf(75.5), OtherMarks(), SungPiece(960)},
         true,
         3840},
    };
    for (const bool skipTempo : {false, true}) {
        for (const ExtentCase& c : cases) {
            Score score(nullptr, nullptr, nullptr);
            std::vector<int> written;
            {
                // The adapter is destroyed with this block, before the score is read, just as
                // Finish() comes before the extent is read.
                Score::ScoreForNWScore adapter(score, nullptr, 0, skipTempo, true);
                written = Replay(adapter, c.steps);
            }
            LoadedSongExtent extent(skipTempo);
            const std::vector<int> measured = Replay(extent, c.steps);
            extent.Finish();

            EXPECT_EQ(measured, written) << c.name;
            EXPECT_EQ(extent.HasNotes(), score.noteTrack.GetNumEvents() > 0) << c.name;
            EXPECT_EQ(extent.HasNotes(), c.hasNotes) << c.name;
            EXPECT_EQ(extent.GetEndClock(), LastNoteEnd(score.noteTrack)) << c.name;
            EXPECT_EQ(extent.GetEndClock(), c.endClock) << c.name;
            // Clocks 1000 and 2000 fall just after the tempo marks at 960 and 1920 in the last
            // case, where a wrong or misplaced tempo would change the seconds.
            for (const int clock : {0, 480, 1000, 2000, 3840, c.endClock})
                EXPECT_EQ(extent.GetTempoTrack().ClockToSeconds(clock), score.tempoTrack->ClockToSeconds(clock))
                    << c.name << " at " << clock;
        }
    }
}

}  // namespace cantelo
