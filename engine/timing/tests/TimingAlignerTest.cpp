/*
 * Checks two stages of timing, first apart and then chained. TimingCoreFinder reads a score per
 * phoneme, picks a core in each note and publishes a label in which the note's onset falls on that
 * core. TimingAligner turns a label's end times into a frame number per state, shifted by
 * predicted differences when it is given a source for them. Both reach their label through a
 * holder, which must have one before Open, and an open finder can take the holder's place in front
 * of the aligner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/TimingAligner.h"
#include "engine/timing/TimingCoreFinder.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TimingTestLabel;
using nwsinger2::testing::kNone;

namespace {

using Frames = std::vector<uint64_t>;
// A time the label does not give. Decided frames use kNone for a state without a frame, so the two
// must not be mixed.
constexpr double kUnset = -1.0;

// Two notes after a rest: "sil" ends at 10; "k a" is the note from 10 to
// secondOnset, "s o" the note from there to 50.
TimingTestLabel TwoNotes(double secondOnset = 30, double songEnd = 50) {
    return TimingTestLabel({{"sil", -1e10, kUnset, 10},
                            {"k", -1e10, 10, kUnset},
                            {"a", -1e10, kUnset, secondOnset},
                            {"s", -1e10, secondOnset, kUnset},
                            {"o", -1e10, kUnset, songEnd}});
}

std::vector<std::vector<double>> RowsOf(const std::vector<double>& firstValues) {
    std::vector<std::vector<double>> rows;
    for (double value : firstValues) rows.push_back({value, 0.0});
    return rows;
}

std::vector<double> EndTimes(const ILabel* label) {
    const auto& timed = dynamic_cast<const ILabelWithTime&>(*label);
    std::vector<double> times;
    for (uint64_t i = 0; i < timed.GetSize(); ++i) times.push_back(timed.GetEndTime(i));
    return times;
}

}  // namespace

TEST(TimingCoreFinder, EndsThePhonemeBeforeEachCoreAtItsNotesOnset) {
    struct Case {
        const char* what;
        std::vector<double> scores;
        std::vector<double> endTimes;
    };
    // In the first row the cores are a and o, so k ends at 10 and s at 30, while sil loses its end
    // because k no longer starts on the onset. The last row has only negative scores in the notes:
    // a's -3 is above k's -5, yet k is the core and sil ends at 10.
    const Case cases[] = {
        {"the vowels score highest", {0, 0.2, 0.9, 0.1, 0.8}, {kUnset, 10, kUnset, 30, 50}},
        {"equal scores: the first is the core", {0, 0.9, 0.9, 0.1, 0.8}, {10, kUnset, kUnset, 30, 50}},
        {"a note's first phoneme when it scores highest", {0, 0.2, 0.9, 0.9, 0.5}, {kUnset, 10, 30, kUnset, 50}},
        {"a note's first phoneme when nothing scores above it", {0, -5, -3, -7, -9}, {10, kUnset, 30, kUnset, 50}},
    };
    for (const Case& c : cases) {
        TimingTestLabel label = TwoNotes();
        LabelHolder holder;
        holder.SetLabel(&label);
        MatrixParameterReader<double> scores(MakeMatrix(RowsOf(c.scores)), &holder);
        TimingCoreFinder finder(&scores);
        ASSERT_TRUE(finder.Open()) << c.what;
        EXPECT_EQ(c.endTimes, EndTimes(finder.GetLabel())) << c.what;
    }
}

TEST(TimingCoreFinder, PublishesTheLabelWithItsOwnTimes) {
    TimingTestLabel label = TwoNotes();
    LabelHolder holder;
    holder.SetLabel(&label);
    MatrixParameterReader<double> scores(MakeMatrix(RowsOf({0, 0.2, 0.9, 0.1, 0.8})), &holder);
    TimingCoreFinder finder(&scores);
    EXPECT_EQ("TimingCoreFinder::GetLabel() Label is not set.", ErrorOf([&] { finder.GetLabel(); }));
    ASSERT_TRUE(finder.Open());
    const auto& modified = dynamic_cast<const ILabelWithTime&>(*finder.GetLabel());
    ASSERT_EQ(5u, modified.GetSize());
    EXPECT_STREQ("a", modified.GetContexts(2).Get(0));
    // After the first, each entry begins where the one before it ends, so an unset end leaves the
    // next begin unset.
    const double begins[] = {0, kUnset, 10, kUnset, 30};
    for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(begins[i], modified.GetBeginTime(i)) << i;
    EXPECT_EQ(kUnset, modified.GetDuration(0));
    // Unset times count as the number -1 here: 10 - (-1) is 11, just as entry 0 gives -1 - 0.
    EXPECT_EQ(11, modified.GetDuration(1));
    EXPECT_EQ(20, modified.GetDuration(4));

    finder.Close();
    EXPECT_EQ(1, scores.closes);
    EXPECT_EQ("TimingCoreFinder::GetLabel() Label is not set.", ErrorOf([&] { finder.GetLabel(); }));

    // Two rows for five entries make Open return false and publish no label; the null label
    // further down throws instead.
    MatrixParameterReader<double> shortScores(MakeMatrix(RowsOf({0, 1})), &holder);
    TimingCoreFinder shortFinder(&shortScores);
    EXPECT_FALSE(shortFinder.Open());
    EXPECT_EQ("TimingCoreFinder::GetLabel() Label is not set.", ErrorOf([&] { shortFinder.GetLabel(); }));

    holder.SetLabel(nullptr);
    EXPECT_EQ("TimingCoreFinder::Open() Label is nullptr.", ErrorOf([&] { finder.Open(); }));
}

// After an edit the finder reads the scores of only the entries the label
// comparison found changed and takes the rest from the label open before;
// whenever what it kept may not be the label compared, it reads them all.
TEST(TimingCoreFinder, KeepsTheScoresOfTheEntriesTheChangeLeavesAlone) {
    // The two lists differ at every entry, so a score read again can be told from one kept.
    const std::vector<double> before{0, 0.2, 0.9, 0.1, 0.8};
    const std::vector<double> after{0.5, 0.9, 0.1, 0.9, 0.2};
    struct Case {
        const char* what;
        int tells;
        uint64_t changedFrom;
        uint64_t sameAtEnd;
        uint64_t oldSize;
        bool failedOpenBetween;
        uint64_t rowsRead;
        std::vector<double> scoresSung;
    };
    // In the first row 5 - 1 - 2 leaves entries 1 and 2 to read: 0.9 and 0.1 come from the new
    // scores, and 0, 0.1 and 0.8 stay from the old. A changedFrom of 5 leaves nothing to read.
    const Case cases[] = {
        {"told once: only the changed entries", 1, 1, 2, 5, false, 2, {0, 0.9, 0.1, 0.1, 0.8}},
        {"every entry the same", 1, 5, 0, 5, false, 0, before},
        {"changed to the end", 1, 3, 0, 5, false, 2, {0, 0.2, 0.9, 0.9, 0.2}},
        {"not told", 0, 1, 2, 5, false, 5, after},
        {"told twice before an open", 2, 1, 2, 5, false, 5, after},
        {"compared with a label of another size", 1, 1, 2, 6, false, 5, after},
        {"an open failed since the kept label", 1, 1, 2, 5, true, 5, after},
    };
    for (const Case& c : cases) {
        TimingTestLabel label = TwoNotes();
        LabelHolder holder;
        holder.SetLabel(&label);
        MatrixParameterReader<double> scores(MakeMatrix(RowsOf(before)), &holder);
        TimingCoreFinder finder(&scores);
        ASSERT_TRUE(finder.Open()) << c.what;
        finder.Close();
        // The failed open must make the finder give up what it kept. openResult is set back so
        // that the open under test can succeed.
        if (c.failedOpenBetween) {
            scores.openResult = false;
            EXPECT_FALSE(finder.Open()) << c.what;
            scores.openResult = true;
        }
        for (int t = 0; t < c.tells; ++t) finder.KeepScoresOutside(c.changedFrom, c.sameAtEnd, c.oldSize);
        scores.GetFrames() = MakeMatrix(RowsOf(after));
        // The count already includes the first Open's reads, so only its growth from here is
        // compared.
        const uint64_t readBefore = scores.framesRead;
        ASSERT_TRUE(finder.Open()) << c.what;
        EXPECT_EQ(c.rowsRead, scores.framesRead - readBefore) << c.what;

        MatrixParameterReader<double> sung(MakeMatrix(RowsOf(c.scoresSung)), &holder);
        TimingCoreFinder fresh(&sung);
        ASSERT_TRUE(fresh.Open()) << c.what;
        EXPECT_EQ(EndTimes(fresh.GetLabel()), EndTimes(finder.GetLabel())) << c.what;
    }
}

namespace {

// Two states per phoneme: phoneme p ends at state 2p + 1.
struct Aligned {
    // No differences means a null source, so nothing is realigned. The aligner is given the holder
    // before the holder has its label, so Open has to wait until the constructor is done.
    explicit Aligned(TimingTestLabel testLabel, std::vector<double> differences = {}, uint64_t minimumFrames = 2)
        : label(std::move(testLabel)),
          realignment(MakeMatrix(RowsOf(differences)), &holder),
          aligner(&holder, 2, minimumFrames, differences.empty() ? nullptr : &realignment) {
        holder.SetLabel(&label);
    }

    Frames Decide(uint64_t first = 0, uint64_t count = 10) {
        Frames out;
        EXPECT_TRUE(aligner.Open());
        EXPECT_TRUE(aligner.DecideTiming(first, count, out));
        return out;
    }

    // Members are built in this order and later ones are given pointers to earlier ones, so the
    // order must stay and an Aligned must not be copied or moved.
    TimingTestLabel label;
    LabelHolder holder;
    MatrixParameterReader<double> realignment;
    TimingAligner aligner;
};

}  // namespace

// Frames appear only at states where a phoneme with a known end finishes: sil at state 1, a at 5,
// o at 9. The result is indexed from the window's first state, so state 5 sits at index 3 of the
// second window.
TEST(TimingAligner, WithoutRealignmentEveryNoteStartsAtItsOnset) {
    Aligned aligned(TwoNotes());
    EXPECT_EQ((Frames{kNone, 10, kNone, kNone, kNone, 30, kNone, kNone, kNone, 50}), aligned.Decide());
    EXPECT_EQ((Frames{kNone, kNone, kNone, 30}), aligned.Decide(2, 4)) << "a window of states 2 to 5";
}

TEST(TimingAligner, RealignedOnsetsStayWithinTheLimits) {
    struct Case {
        const char* what;
        double secondOnset;
        double songEnd;
        std::vector<double> differences;
        uint64_t minimumFrames;
        double maxRate;
        uint64_t first;
        uint64_t second;
        uint64_t last;
    };
    // Entries 1 and 3, k and s, move the onsets: 10 - 3.6 is 6.4, so 6, and 30 - 4.4 is 25.6, so
    // 26. A difference of -25 asks for 5, but two phonemes of 2 frames after 7 give 11, or 9 with
    // a minimum of 1. At rate 1.5 an onset of 20 + 10 is cut to 10 + 15 = 25, and a minimum of 10
    // per phoneme lifts it to 30. Rate 0 sets no limit: in the fifth row the first note grows from
    // 20 frames to 30.
    const Case cases[] = {
        {"onsets moved by their differences", 30, 50, {0, -3, 0, -4, 0}, 2, 0, 7, 26, 50},
        {"realigned ends round to the nearest frame", 30, 50, {0, -3.6, 0, -4.4, 0}, 2, 0, 6, 26, 50},
        {"no earlier than the minimum frames of the note before", 30, 50, {0, -3, 0, -25, 0}, 2, 0, 7, 11, 50},
        {"one frame per phoneme when states may be skipped", 30, 50, {0, -3, 0, -25, 0}, 1, 0, 7, 9, 50},
        {"never before the song starts", 30, 50, {0, -20, 0, 0, 0}, 2, 0, 0, 30, 50},
        {"a 10-frame note grows at most to 15 at rate 1.5", 20, 50, {0, 0, 0, 10, 0}, 2, 1.5, 10, 25, 50},
        {"below the rate nothing is held back", 20, 50, {0, 0, 0, 4, 0}, 2, 1.5, 10, 24, 50},
        {"the minimum length beats the rate", 20, 50, {0, 0, 0, 15, 0}, 10, 1.5, 10, 30, 50},
        {"the last note lasts its minimum at least", 30, 32, {0, 0, 0, 0, 0}, 2, 0, 10, 30, 34},
    };
    for (const Case& c : cases) {
        Aligned aligned(TwoNotes(c.secondOnset, c.songEnd), c.differences, c.minimumFrames);
        ASSERT_TRUE(aligned.aligner.SetMaxDurationRate(c.maxRate));
        const Frames out = aligned.Decide();
        EXPECT_EQ(c.first, out[1]) << c.what;
        EXPECT_EQ(c.second, out[5]) << c.what;
        EXPECT_EQ(c.last, out[9]) << c.what;
    }
}

TEST(TimingAligner, KeepsRealignedOnsetsUntilItsCacheIsReleased) {
    Aligned aligned(TwoNotes(), {0, -3, 0, -4, 0});
    Frames out = aligned.Decide();
    EXPECT_EQ(26u, out[5]);
    // Row 3 is s, so computing again would give 30 - 6 = 24. The old 26 stays until the cache is
    // released, and no new Open is needed after that.
    aligned.realignment.GetFrames()(3, 0) = -6;
    ASSERT_TRUE(aligned.aligner.DecideTiming(0, 10, out));
    EXPECT_EQ(26u, out[5]) << "computed once";
    aligned.aligner.ReleaseCache();
    ASSERT_TRUE(aligned.aligner.DecideTiming(0, 10, out));
    EXPECT_EQ(24u, out[5]);
}

TEST(TimingAligner, ReportsWhatItCannotUse) {
    // Two rows for five phonemes: Open still succeeds, and the shortage shows only when
    // DecideTiming reads the rows.
    Aligned aligned(TwoNotes(), {0, -3});
    EXPECT_FALSE(aligned.aligner.SetMaxDurationRate(-0.5));
    EXPECT_TRUE(aligned.aligner.SetMaxDurationRate(0));
    Frames out;
    ASSERT_TRUE(aligned.aligner.Open());
    EXPECT_EQ("TimingAligner::Read() Failed to read realignment model parameters.",
              ErrorOf([&] { aligned.aligner.DecideTiming(0, 10, out); }));
    // Row 1 can still be read after the throw, and 7.5 - 3 comes back unrounded.
    EXPECT_DOUBLE_EQ(4.5, aligned.aligner.ApplyDifference(1, 7.5));

    aligned.realignment.openResult = false;
    EXPECT_FALSE(aligned.aligner.Open());
    aligned.aligner.Close();
    EXPECT_EQ(1, aligned.realignment.closes);
}

TEST(TimingAligner, FollowsTheCoreFindersOnsets) {
    TimingTestLabel label = TwoNotes();
    LabelHolder holder;
    holder.SetLabel(&label);
    MatrixParameterReader<double> scores(MakeMatrix(RowsOf({0, 0.2, 0.9, 0.1, 0.8})), &holder);
    TimingCoreFinder finder(&scores);
    ASSERT_TRUE(finder.Open());
    // The finder takes the holder's place and is opened first, because its GetLabel throws until
    // then. With cores a and o, k ends at state 3 and s at state 7, and sil has no end any more.
    TimingAligner aligner(&finder, 2, 2, nullptr);
    ASSERT_TRUE(aligner.Open());
    Frames out;
    ASSERT_TRUE(aligner.DecideTiming(0, 10, out));
    EXPECT_EQ((Frames{kNone, kNone, kNone, 10, kNone, kNone, kNone, 30, kNone, 50}), out)
        << "the vowel of each note starts on its onset, the consonant before it";
}

// "k a" is the first note, from time 0 to 30: the consonant has no room
// before the beat, so the vowel still starts on it, whatever difference the
// realignment predicts, and the consonant ends at frame 0 for the timing
// decider to fit in.
TEST(TimingAligner, ANoteAtTimeZeroStartsOnItsBeat) {
    // The values belong to k, a, s and o. The one for a, be it 0, 6 or -6, must have no effect,
    // while the -4 for o moves the second onset from 30 to 26.
    const std::vector<std::vector<double>> differences = {{}, {0, 0, 0, 0}, {0, 6, 0, -4}, {0, -6, 0, -4}};
    for (const std::vector<double>& difference : differences) {
        TimingTestLabel label({{"k", -1e10, 0, kUnset}, {"a", -1e10, kUnset, 30}, {"s", -1e10, 30, kUnset},
                               {"o", -1e10, kUnset, 50}});
        LabelHolder holder;
        holder.SetLabel(&label);
        MatrixParameterReader<double> scores(MakeMatrix(RowsOf({0.2, 0.9, 0.1, 0.8})), &holder);
        TimingCoreFinder finder(&scores);
        ASSERT_TRUE(finder.Open());
        MatrixParameterReader<double> realignment(MakeMatrix(RowsOf(difference)), &holder);
        TimingAligner aligner(&finder, 2, 2, difference.empty() ? nullptr : &realignment);
        ASSERT_TRUE(aligner.Open());
        Frames out;
        ASSERT_TRUE(aligner.DecideTiming(0, 8, out));
        const uint64_t second = difference.empty() ? 30 : static_cast<uint64_t>(30 + difference[3]);
        EXPECT_EQ((Frames{kNone, 0, kNone, kNone, kNone, second, kNone, 50}), out)
            << difference.size() << " differences, the core's " << (difference.empty() ? 0.0 : difference[1]);
    }
}
