/*
 * Compares two ways of reading label times, once from the engine's own label types and once
 * through a label that offers only the virtual interface, and demands identical results. Random
 * times, drawn per case from a mix of unset, zero, negative and NaN values, are given to both
 * sides. For the aligner, both sides look at one shared label that is edited in place, and the
 * aligners are opened again after each edit. For the core finder, two separate labels are filled
 * with the same times. Another test gives the aligner a label that has no times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/LabelWithModifiedTime.h"
#include "engine/timing/TimingAligner.h"
#include "engine/timing/TimingCoreFinder.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingTestLabel;

namespace {

// The aligner and the core finder read the engine's own labels straight from
// their entries; the same times behind nothing but the label interface must
// give the same results, bit for bit.

// Every call passed on to another label, whose type is then hidden.
class ThroughTheTable : public ILabelWithTime {
public:
    // Keeps only a reference, so the wrapped label must outlive this object; in return, later
    // edits of that label show through at once.
    explicit ThroughTheTable(const ILabelWithTime& label) : label_(label) {}
    uint64_t GetSize() const override { return label_.GetSize(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return label_.GetContexts(index); }
    int32_t GetFlag(uint64_t index) const override { return label_.GetFlag(index); }
    double GetDuration(uint64_t index) const override { return label_.GetDuration(index); }
    double GetAuxiliaryTime(uint64_t index) const override { return label_.GetAuxiliaryTime(index); }
    double GetBeginTime(uint64_t index) const override { return label_.GetBeginTime(index); }
    double GetEndTime(uint64_t index) const override { return label_.GetEndTime(index); }

private:
    const ILabelWithTime& label_;
};

// How a case's random times are drawn: the chance of a note time (else the
// time is unset), and among note times the chances of 0, of -0.0, of a NaN
// and of a negative time other than the unset one.
struct TimeMix {
    double noteTime;
    double zero;
    double negativeZero;
    double notANumber;
    double negative;
};

struct WalkCase {
    const char* what;
    uint64_t phonemes;
    TimeMix mix;
};

const WalkCase kWalkCases[] = {
    {"one phoneme", 1, {0.5, 0.2, 0.1, 0.0, 0.0}},
    {"two phonemes, every time set", 2, {1.0, 0.3, 0.0, 0.0, 0.0}},
    {"a short song of notes and rests", 12, {0.4, 0.0, 0.0, 0.0, 0.0}},
    {"a song of notes at time 0", 40, {0.5, 0.6, 0.0, 0.0, 0.0}},
    {"a song with negative zeros", 40, {0.5, 0.2, 0.3, 0.0, 0.0}},
    {"a song with times that are no number", 60, {0.5, 0.1, 0.0, 0.2, 0.0}},
    {"a song with negative times", 60, {0.5, 0.1, 0.0, 0.0, 0.2}},
    {"a long song, mostly rests", 400, {0.1, 0.05, 0.0, 0.0, 0.0}},
    {"a long song, a time at every phoneme", 400, {1.0, 0.05, 0.05, 0.02, 0.02}},
};

// Draws one time. The clock is carried from call to call by reference and grows by 1 to 21 at each
// note time, so the ordinary times of one song rise strictly; the special values leave it where it
// was.
double DrawTime(std::mt19937& random, const TimeMix& mix, double& clock) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The draw lies in [0, 1), so a chance of 1.0 never gives an unset time and a chance of 0.0
    // always does.
    if (unit(random) >= mix.noteTime) return LabelWithModifiedTime::kNotSet;
    const double kind = unit(random);
    // One draw is held against running sums of the chances. With zero 0.2 and negativeZero 0.3, a
    // draw of 0.1 gives 0.0, one of 0.4 gives -0.0, and from 0.5 on the clock moves. The chances
    // of a mix must therefore not add up to more than 1.
    if (kind < mix.zero) return 0.0;
    if (kind < mix.zero + mix.negativeZero) return -0.0;
    if (kind < mix.zero + mix.negativeZero + mix.notANumber) return std::numeric_limits<double>::quiet_NaN();
    if (kind < mix.zero + mix.negativeZero + mix.notANumber + mix.negative) return -2.5 * unit(random);
    clock += 1.0 + 20.0 * unit(random);
    return clock;
}

std::vector<double> DrawTimes(std::mt19937& random, const TimeMix& mix, uint64_t count) {
    std::vector<double> times;
    double clock = 0.0;
    for (uint64_t i = 0; i < count; ++i) times.push_back(DrawTime(random, mix, clock));
    return times;
}

// Each row has two columns, a random value in the given spread and a constant 0.0.
std::vector<std::vector<double>> DrawRows(std::mt19937& random, uint64_t count, double spread) {
    std::uniform_real_distribution<double> value(-spread, spread);
    std::vector<std::vector<double>> rows;
    for (uint64_t i = 0; i < count; ++i) rows.push_back({value(random), 0.0});
    return rows;
}

// Compares the bits and not the values, because == would call two equal NaNs different and would
// take -0.0 for 0.0. The sizes are compared first, and empty vectors skip memcmp, whose pointers
// must be valid even for a length of zero.
bool SameEndTimeBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

constexpr uint64_t kStates = 3;
constexpr uint64_t kEditsPerCase = 12;

// One aligner reading a label, with its own realignment source.
struct AlignerOver {
    AlignerOver(const ILabel& label, const std::vector<std::vector<double>>& differences, bool realigned,
                uint64_t minimumFrames, double maxRate)
        : realignment(MakeMatrix(differences)),
          aligner(&holder, kStates, minimumFrames, realigned ? &realignment : nullptr) {
        holder.SetLabel(&label);
        aligner.SetMaxDurationRate(maxRate);
    }

    // The aligner receives pointers to the two members above it, so it must stay declared last:
    // members are built in this order and destroyed in reverse.
    LabelHolder holder;
    MatrixParameterReader<double> realignment;
    TimingAligner aligner;
};

}  // namespace

TEST(TimingLabelWalks, AlignerReadsACoreFindersLabelAsThroughItsTable) {
    struct Settings {
        bool realigned;
        uint64_t minimumFrames;
        double maxRate;
    };
    const Settings settings[] = {{false, 2, 0.0}, {true, 2, 0.0}, {true, 1, 1.5}, {true, 3, 0.5}};
    // A fixed seed repeats the same cases on each run with the same standard library, so a
    // reported case and edit can be found again.
    std::mt19937 random(20261221);
    for (const WalkCase& c : kWalkCases) {
        for (const Settings& s : settings) {
            TimingTestLabel names = PlainLabel(c.phonemes);
            LabelWithModifiedTime chained(names);
            // Both aligners look at the same times: the wrapper reads from chained, so each
            // SetEndTime below reaches both, and only the type that the aligner sees differs.
            const ThroughTheTable hidden(chained);
            const auto differences = DrawRows(random, c.phonemes, 8.0);
            AlignerOver direct(chained, differences, s.realigned, s.minimumFrames, s.maxRate);
            AlignerOver tabled(hidden, differences, s.realigned, s.minimumFrames, s.maxRate);
            // Edits in a row: new times, the same aligners opened again.
            for (uint64_t edit = 0; edit < kEditsPerCase; ++edit) {
                const std::vector<double> ends = DrawTimes(random, c.mix, c.phonemes);
                for (uint64_t i = 0; i < c.phonemes; ++i) chained.SetEndTime(i, ends[i]);
                ASSERT_TRUE(direct.aligner.Open()) << c.what;
                ASSERT_TRUE(tabled.aligner.Open()) << c.what;
                std::uniform_int_distribution<uint64_t> state(0, c.phonemes * kStates);
                // Even edits ask for the whole song, odd ones for a random range. Both bounds are
                // drawn from 0 to the number of states inclusive, so a range may be empty or run
                // past the end: of 36 states, first 30 and count 20 is possible. Both sides must
                // then still agree.
                const uint64_t first = edit % 2 == 0 ? 0 : state(random);
                const uint64_t count = edit % 2 == 0 ? c.phonemes * kStates : state(random);
                std::vector<uint64_t> expected;
                std::vector<uint64_t> actual;
                ASSERT_TRUE(tabled.aligner.DecideTiming(first, count, expected));
                ASSERT_TRUE(direct.aligner.DecideTiming(first, count, actual));
                EXPECT_EQ(expected, actual) << c.what << ", edit " << edit << ", states " << first << " + " << count
                                            << ", realigned " << s.realigned << ", rate " << s.maxRate;
            }
        }
    }
}

TEST(TimingLabelWalks, AlignerOfALabelWithoutTimesMakesOneSegment) {
    TimingTestLabel names = PlainLabel(4);
    // Derives from ILabel and not from ILabelWithTime, so it has no begin or end times to offer,
    // whatever the label behind it holds.
    struct Untimed : ILabel {
        explicit Untimed(const ILabel& label) : label(label) {}
        uint64_t GetSize() const override { return label.GetSize(); }
        const FixedLengthStringList& GetContexts(uint64_t index) const override { return label.GetContexts(index); }
        int32_t GetFlag(uint64_t index) const override { return label.GetFlag(index); }
        double GetDuration(uint64_t index) const override { return label.GetDuration(index); }
        double GetAuxiliaryTime(uint64_t index) const override { return label.GetAuxiliaryTime(index); }
        const ILabel& label;
    } untimed(names);
    std::mt19937 random(1);
    // Realignment is off, so the drawn rows only fill the constructor's argument and have no
    // effect on the result.
    AlignerOver over(untimed, DrawRows(random, 4, 1.0), false, 2, 0.0);
    ASSERT_TRUE(over.aligner.Open());
    std::vector<uint64_t> out;
    ASSERT_TRUE(over.aligner.DecideTiming(0, 4 * kStates, out));
    // With no times to align to, all 4 * 3 = 12 states must come back as kNotDecided, though the
    // call itself succeeds.
    EXPECT_EQ(std::vector<uint64_t>(4 * kStates, ITimingDecider::kNotDecided), out);
}

TEST(TimingLabelWalks, CoreFinderReadsAnAnalysedLabelAsThroughItsTable) {
    std::mt19937 random(122126);
    std::uniform_int_distribution<int> tiedScore(0, 3);
    for (const WalkCase& c : kWalkCases) {
        for (uint64_t edit = 0; edit < kEditsPerCase; ++edit) {
            // Begins and ends are drawn separately, each with its own clock from 0, so an end may
            // lie before its begin. Such labels are wanted here, as both ways of reading must
            // treat them alike.
            const std::vector<double> begins = DrawTimes(random, c.mix, c.phonemes);
            const std::vector<double> ends = DrawTimes(random, c.mix, c.phonemes);
            std::vector<TimingTestLabel::Entry> entries;
            AnalyzedLabel analysed;
            for (uint64_t i = 0; i < c.phonemes; ++i) {
                // The same two times go into both labels, but the order of the arguments differs:
                // an entry takes the duration before begin and end, LabelTime takes it after them.
                entries.push_back({"a", LabelTime::kNoDuration, begins[i], ends[i]});
                FixedLengthStringList contexts;
                contexts.Set(0, "a");
                analysed.Add(contexts, 0, LabelTime(begins[i], ends[i], LabelTime::kNoDuration, 0.0));
            }
            const TimingTestLabel plain(entries);
            // Few distinct scores, so that ties decide cores too.
            std::vector<std::vector<double>> scores;
            // The scores can only be -0.5, -0.25, 0 or 0.25. All are exact in binary, so equal
            // draws are true ties.
            for (uint64_t i = 0; i < c.phonemes; ++i) scores.push_back({tiedScore(random) * 0.25 - 0.5, 0.0});
            LabelHolder analysedHolder;
            analysedHolder.SetLabel(&analysed);
            LabelHolder plainHolder;
            plainHolder.SetLabel(&plain);
            // Each reader is tied to its own holder, and the finder gets its label through the
            // reader; the scores are equal on both sides.
            MatrixParameterReader<double> analysedScores(MakeMatrix(scores), &analysedHolder);
            MatrixParameterReader<double> plainScores(MakeMatrix(scores), &plainHolder);
            TimingCoreFinder direct(&analysedScores);
            TimingCoreFinder tabled(&plainScores);
            ASSERT_TRUE(direct.Open()) << c.what;
            ASSERT_TRUE(tabled.Open()) << c.what;
            // GetLabel is read after Open. The casts are to references, so a label of another type
            // throws std::bad_cast and fails the test instead of giving a null pointer.
            const auto& expected = dynamic_cast<const LabelWithModifiedTime&>(*tabled.GetLabel());
            const auto& actual = dynamic_cast<const LabelWithModifiedTime&>(*direct.GetLabel());
            EXPECT_TRUE(SameEndTimeBits(expected.GetEndTimes(), actual.GetEndTimes())) << c.what << ", edit " << edit;
        }
    }
}
