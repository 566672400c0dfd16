/*
 * Takes one TimingAligner through a long random walk and checks each answer against a reference.
 * SongMaker draws songs and steps from a seeded generator, the test applies each step to the kept
 * aligner, and Decide then asks it for a random window. FreshDecision builds a label, holder,
 * source and aligner of its own from the same Song and asks for the same window. Whatever label or
 * differences the kept aligner is given must also be stored in that Song, or the two sides answer
 * different questions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/TimingAligner.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TimingTestLabel;

namespace {
namespace aligner_release {

// One aligner asked for window after window, its cache released and its
// source's differences changed between, closed and opened on label after
// label, must decide what an aligner opened afresh on the same label and
// differences decides for the same window, or throw where that one throws.

constexpr uint64_t kStates = 3;

struct Song {
    std::vector<TimingTestLabel::Entry> entries;
    Matrix<double> differences;
};

class SongMaker {
public:
    explicit SongMaker(uint32_t seed) : random_(seed) {}
    // An empty range gives 0, because n - 1 would wrap to the largest uint64_t. Each draw advances
    // the one generator, so an extra draw anywhere shifts the songs, steps and windows after it.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(random_); }

    // Notes of one to three phonemes, some starting at 0; a rest's end or a
    // note's end now and then unset.
    std::vector<TimingTestLabel::Entry> Entries(uint64_t notes) {
        std::vector<TimingTestLabel::Entry> entries;
        double clock = Below(3) == 0 ? 0.0 : static_cast<double>(Below(10));
        for (uint64_t note = 0; note < notes; ++note) {
            const uint64_t phonemes = 1 + Below(3);
            const double begin = clock;
            clock += 1.0 + static_cast<double>(Below(30));
            for (uint64_t p = 0; p < phonemes; ++p) {
                const bool first = p == 0;
                const bool last = p + 1 == phonemes;
                // Only the outer edges of a note carry times, with -1 for unset. Three phonemes
                // from 5 to 12 give begins 5, -1, -1 and ends -1, -1, 12; one draw in eight drops
                // an edge.
                entries.push_back({first ? "k" : "a", -1e10, first && Below(8) != 0 ? begin : -1.0,
                                   last && Below(8) != 0 ? clock : -1.0});
            }
        }
        return entries;
    }

    // Rows short of the label now and then, so that some segments realign
    // before a read throws.
    Matrix<double> Differences(uint64_t phonemes, bool sometimesShort) {
        const uint64_t rows = sometimesShort && Below(3) == 0 ? Below(phonemes + 1) : phonemes;
        Matrix<double> differences(rows, 2);
        // Column 0 gets whole numbers from -20 to 20, or NaN one time in twenty. Notes last 1 to
        // 30, so a difference can push an onset past its neighbours.
        for (uint64_t i = 0; i < rows; ++i)
            differences.GetRow(i)[0] =
                Below(20) == 0 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(Below(41)) - 20.0;
        return differences;
    }

    Song MakeSong(uint64_t largest, bool sometimesShort) {
        Song song;
        song.entries = Entries(1 + Below(largest));
        song.differences = Differences(song.entries.size(), sometimesShort);
        return song;
    }

private:
    std::mt19937 random_;
};

// The test casts a number from 0 to 3 to a Step, so kDecide must stay 0 and a new step needs a
// wider draw.
enum class Step { kDecide, kReleaseWithNewDifferences, kReopenOnNewSong, kCloseAndOpenOnNewSong };

// The frames decided, or nothing when the decision threw.
struct Decision {
    bool threw = false;
    bool decided = false;
    std::vector<uint64_t> frames;
};

Decision Decide(TimingAligner& aligner, uint64_t first, uint64_t count) {
    Decision decision;
    try {
        decision.decided = aligner.DecideTiming(first, count, decision.frames);
    } catch (const std::exception&) {
        decision.threw = true;
        // A throw may come after some frames were written, so they are dropped and only the throw
        // itself is compared.
        decision.frames.clear();
    }
    return decision;
}

Decision FreshDecision(const Song& song, double maxDurationRate, uint64_t minimumFrames, uint64_t first,
                       uint64_t count) {
    TimingTestLabel label(song.entries);
    LabelHolder holder;
    holder.SetLabel(&label);
    MatrixParameterReader<double> source(song.differences, &holder);
    TimingAligner aligner(&holder, kStates, minimumFrames, &source);
    aligner.SetMaxDurationRate(maxDurationRate);
    if (!aligner.Open()) return {};
    return Decide(aligner, first, count);
}

}  // namespace aligner_release
}  // namespace

TEST(TimingAlignerRelease, EveryDecisionAfterReleasesAndReopensIsAFreshAlignersDecision) {
    using namespace aligner_release;
    struct Case {
        const char* what;
        uint64_t largestSong;
        double maxDurationRate;
        uint64_t minimumFrames;
        bool sometimesShortDifferences;
    };
    const Case cases[] = {
        {"long songs", 60, 0.0, 1, false},
        {"a maximum duration rate and two frames per phoneme", 60, 1.5, 2, false},
        {"differences short of the label", 60, 0.0, 1, true},
        {"songs of a note or two", 2, 0.0, 1, true},
    };
    constexpr int kStepsInARow = 120;
    uint32_t seed = 91;
    for (const Case& c : cases) {
        SongMaker maker(++seed);
        Song song = maker.MakeSong(c.largestSong, c.sometimesShortDifferences);
        auto label = std::make_unique<TimingTestLabel>(song.entries);
        LabelHolder holder;
        holder.SetLabel(label.get());
        MatrixParameterReader<double> source(song.differences, &holder);
        TimingAligner aligner(&holder, kStates, c.minimumFrames, &source);
        aligner.SetMaxDurationRate(c.maxDurationRate);
        ASSERT_TRUE(aligner.Open()) << c.what;
        for (int n = 0; n < kStepsInARow; ++n) {
            // kDecide comes up five times in eight and each other step once in eight, so several
            // windows often meet the same cache between changes.
            const Step step = static_cast<Step>(maker.Below(2) == 0 ? 0 : maker.Below(4));
            if (step == Step::kReleaseWithNewDifferences) {
                aligner.ReleaseCache();
                song.differences = maker.Differences(song.entries.size(), c.sometimesShortDifferences);
                source.GetFrames() = song.differences;
            } else if (step == Step::kReopenOnNewSong || step == Step::kCloseAndOpenOnNewSong) {
                if (step == Step::kCloseAndOpenOnNewSong) aligner.Close();
                song = maker.MakeSong(c.largestSong, c.sometimesShortDifferences);
                auto next = std::make_unique<TimingTestLabel>(song.entries);
                // The holder is pointed at the new label before the move below destroys the old
                // one, so it is never left with a dangling pointer.
                holder.SetLabel(next.get());
                label = std::move(next);
                // ReleaseCache is not called on this path: Open alone must discard what was kept
                // for the last song.
                source.GetFrames() = song.differences;
                ASSERT_TRUE(aligner.Open()) << c.what;
            }
            // Windows from anywhere, most of them short of the song's end.
            const uint64_t states = song.entries.size() * kStates;
            const uint64_t first = maker.Below(states + 1);
            // Half the counts fit in the song, 0 included; the others are 1 to 4 and may run past
            // its end. With 6 states and first at 5, a count of 4 does, and both aligners must
            // treat it alike.
            const uint64_t count = maker.Below(2) == 0 ? maker.Below(states - first + 1) : 1 + maker.Below(4);
            const Decision kept = Decide(aligner, first, count);
            const Decision fresh = FreshDecision(song, c.maxDurationRate, c.minimumFrames, first, count);
            EXPECT_EQ(fresh.threw, kept.threw) << c.what << ", step " << n;
            EXPECT_EQ(fresh.decided, kept.decided) << c.what << ", step " << n;
            EXPECT_EQ(fresh.frames, kept.frames)
                << c.what << ", step " << n << ": states " << first << " to " << first + count;
        }
    }
}
