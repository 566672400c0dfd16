/*
 * Compares the end times a timing core finder publishes with those of a short reference walk over
 * the same entries. Random songs are turned into a score matrix and one of three labels: analysed,
 * the same wrapped in a forwarding label, or without times. One finder serves all labels of a case
 * and is closed only now and then, so wrong state left by a longer or shorter song would show as a
 * difference. A separate test covers the label that carries the end times.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTime.h"
#include "engine/labels/tests/ForwardedLabel.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/LabelWithModifiedTime.h"
#include "engine/timing/TimingCoreFinder.h"

using namespace nwsinger2;
using nwsinger2::testing::ForwardedLabel;
using nwsinger2::testing::MatrixParameterReader;

namespace {
namespace core_walk {

// One finder opened on label after label, of every size and kind, must
// publish the end times that the plain walk below gives for each, bit for
// bit, whatever it kept from the labels before.

struct Entry {
    double score = 0.0;
    double begin = -1.0;
    double end = -1.0;
};
using Entries = std::vector<Entry>;

enum class LabelKind { kAnalysed, kTimedInterface, kUntimed };

// A label with contexts and no times.
class UntimedLabel final : public ILabel {
public:
    explicit UntimedLabel(uint64_t size) : contexts_(size) {}
    uint64_t GetSize() const override { return contexts_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return contexts_[index]; }
    int32_t GetFlag(uint64_t) const override { return 0; }
    double GetDuration(uint64_t) const override { return LabelTime::kNoDuration; }
    double GetAuxiliaryTime(uint64_t) const override { return 0.0; }

private:
    std::vector<FixedLengthStringList> contexts_;
};

// The walk written plainly: every end time unset, then the one before each
// note's core set to the note before's end, and the last to the song's end.
std::vector<double> PlainEndTimes(const Entries& entries, bool timed) {
    // Needs at least one entry, since the walk ends by writing ends[size - 1]. For scores -0.5,
    // 0.25, -0.5, 0.5, a begin of 7 on the third entry and ends of 7 and 12 on the second and
    // fourth, the cores are entries 1 and 3 counted from 0, and the result is 0, not set, 7, 12.
    const uint64_t size = entries.size();
    std::vector<double> ends(size, LabelWithModifiedTime::kNotSet);
    double best = std::numeric_limits<double>::lowest();
    uint64_t core = 0;
    double onset = 0.0;
    for (uint64_t i = 0; i < size; ++i) {
        if (timed && entries[i].begin > 0) {
            // A begin time makes this entry the core until a score above the reset value appears:
            // -0.5 cannot displace it, while 0.0 and -0.0 can.
            best = -std::numeric_limits<double>::min();
            core = i;
        }
        // Strictly greater, so of equal scores the first entry stays the core.
        if (entries[i].score > best) {
            core = i;
            best = entries[i].score;
        }
        // Only a positive end time closes a note; the last entry closes one whatever its time.
        if (i + 1 == size || (timed && entries[i].end > 0)) {
            // Core 0 has no entry before it to carry the time. The best score is not reset here,
            // so without a begin time a later note can keep the same core and overwrite the same
            // slot with a newer onset.
            if (core > 0) ends[core - 1] = onset;
            onset = timed ? entries[i].end : LabelWithModifiedTime::kNotSet;
        }
    }
    // By now onset holds the last entry's own end time, or not set for an untimed label.
    ends[size - 1] = onset;
    return ends;
}

class SongMaker {
public:
    explicit SongMaker(uint32_t seed) : random_(seed) {}
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(random_); }

    // Ties, the search's reset value and zeros of both signs among the
    // scores; times unset, at 0, negative and positive.
    Entries Song(uint64_t size) {
        static const double kScores[] = {-2.0, -std::numeric_limits<double>::min(),  -0.0, 0.0, 0.25, 0.25,
                                         1.0,  std::numeric_limits<double>::lowest()};
        static const double kTimes[] = {-1.0, -1.0, -1.0, 0.0, -0.0, -3.5, 7.0, 12.25};
        Entries entries(size);
        for (Entry& entry : entries) {
            // A quarter of the scores come from the table; the others lie evenly spaced between
            // -0.5 and 0.5.
            entry.score = Below(4) == 0 ? kScores[Below(8)] : static_cast<double>(Below(1000)) / 999.0 - 0.5;
            // Adding 0 to 4 can lift a negative table value above 0, as -3.5 + 4 = 0.5, so both
            // outcomes of the walk's tests for times above 0 are reached.
            entry.begin = Below(3) == 0 ? kTimes[Below(8)] + static_cast<double>(Below(5)) : -1.0;
            entry.end = Below(3) == 0 ? kTimes[Below(8)] + static_cast<double>(Below(5)) : -1.0;
        }
        return entries;
    }

private:
    std::mt19937 random_;
};

Matrix<double> ScoresOf(const Entries& entries) {
    Matrix<double> scores(entries.size(), 2);
    for (uint64_t i = 0; i < entries.size(); ++i) scores.GetRow(i)[0] = entries[i].score;
    return scores;
}

AnalyzedLabel AnalysedOf(const Entries& entries) {
    AnalyzedLabel label;
    for (const Entry& entry : entries) label.Add(FixedLengthStringList(), 0, LabelTime(entry.begin, entry.end, -1, 0));
    return label;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace core_walk
}  // namespace

TEST(TimingCoreFinderWalk, EveryLabelGetsThePlainWalksEndTimes) {
    struct Case {
        const char* what;
        core_walk::LabelKind kind;
        uint64_t largest;
    };
    const Case cases[] = {
        {"analysed labels", core_walk::LabelKind::kAnalysed, 300},
        {"labels read through the interface", core_walk::LabelKind::kTimedInterface, 300},
        {"labels without times", core_walk::LabelKind::kUntimed, 300},
        {"short analysed labels", core_walk::LabelKind::kAnalysed, 4},
    };
    constexpr int kLabelsInARow = 60;
    uint32_t seed = 71;
    for (const Case& c : cases) {
        core_walk::SongMaker maker(++seed);
        LabelHolder holder;
        MatrixParameterReader<double> scores(Matrix<double>(1, 2), &holder);
        TimingCoreFinder finder(&scores);
        for (int n = 0; n < kLabelsInARow; ++n) {
            const core_walk::Entries entries = maker.Song(1 + maker.Below(c.largest));
            const AnalyzedLabel analysed = core_walk::AnalysedOf(entries);
            const ForwardedLabel timed(analysed);
            const core_walk::UntimedLabel untimed(entries.size());
            // The casts give the three choices one pointer type, which the conditional operator
            // needs.
            const ILabel* label = c.kind == core_walk::LabelKind::kAnalysed ? static_cast<const ILabel*>(&analysed)
                                  : c.kind == core_walk::LabelKind::kTimedInterface
                                      ? static_cast<const ILabel*>(&timed)
                                      : static_cast<const ILabel*>(&untimed);
            // The label lives for this iteration only, while the finder may stay open, so holder
            // and scores must both be replaced before the next Open.
            holder.SetLabel(label);
            scores.GetFrames() = core_walk::ScoresOf(entries);
            ASSERT_TRUE(finder.Open()) << c.what << ", label " << n;
            const auto& published = dynamic_cast<const LabelWithModifiedTime&>(*finder.GetLabel());
            EXPECT_TRUE(core_walk::SameBits(core_walk::PlainEndTimes(entries, c.kind != core_walk::LabelKind::kUntimed),
                                            published.GetEndTimes()))
                << c.what << ", label " << n << " of " << entries.size() << " entries";
            // Left open about half the time, so the next Open is tried both on a closed and on an
            // open finder.
            if (maker.Below(2) == 0) finder.Close();
        }
    }
}

TEST(LabelWithModifiedTime, TakesOnlyEndTimesThatFitItsLabel) {
    const core_walk::UntimedLabel label(3);
    EXPECT_THROW(LabelWithModifiedTime(label, std::vector<double>(2, 1.0)), std::invalid_argument);
    LabelWithModifiedTime modified(label, std::vector<double>{1.0, 2.0, 4.0});
    // The duration is the entry's end time minus the one before it: 4 - 2 = 2.
    EXPECT_EQ(2.0, modified.GetDuration(2));
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 4.0}), modified.TakeEndTimes());
}
