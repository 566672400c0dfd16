// Spacing a timing from the last one spaced gives, bit for bit, what spacing the whole
// list gives, list after list: values moved a little or far, later or earlier than their
// defaults, phonemes added and taken out, defaults moved, and lists that cannot be spaced.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "app/songedits/TimingSpacing.h"

namespace cantelo {

// Spoils what a kept spacing holds, to show the comparison below sees it.
class KeptSpacingProbe {
public:
    static void DropReaches(KeptSpacing& kept) { kept.reaches.clear(); }
    static void NudgeSpaced(KeptSpacing& kept, size_t index) {
        if (index < kept.keptSpaced.size()) kept.keptSpaced[index] += 0.001;
    }
    static void NudgeSpacedFromEnd(KeptSpacing& kept, size_t index) {
        if (index < kept.keptSpaced.size()) kept.keptSpaced[kept.keptSpaced.size() - 1 - index] += 0.001;
    }
    static size_t Reaches(const KeptSpacing& kept) { return kept.reaches.size(); }
};

namespace {

constexpr int kSpacingStates = 5;

// Defaults of `phonemes` phonemes: five states each, some of them closer than 5 ms (states
// the engine skips), a few standing on the one before.
std::vector<double> DrawDefaults(std::mt19937& random, size_t phonemes) {
    const double steps[] = {0.0, 0.001, 0.004, 0.012, 0.03, 0.08};
    std::uniform_int_distribution<int> pick(0, 5);
    std::vector<double> defaults;
    double t = 0.0;
    for (size_t i = 0; i < kSpacingStates * phonemes; ++i) {
        t += steps[pick(random)];
        defaults.push_back(t);
    }
    return defaults;
}

// A user's timing: the defaults, with runs moved later or earlier, some into their
// neighbours so that the spacing pushes values back and forth.
std::vector<double> DrawValues(std::mt19937& random, const std::vector<double>& defaults) {
    std::vector<double> values = defaults;
    std::uniform_int_distribution<size_t> at(0, values.empty() ? 0 : values.size() - 1);
    std::uniform_real_distribution<double> offset(-0.06, 0.06);
    for (int run = 0; run < 6 && !values.empty(); ++run) {
        const size_t first = at(random);
        const double moved = offset(random);
        for (size_t i = first; i < std::min(values.size(), first + 1 + at(random) % 8); ++i) values[i] += moved;
    }
    return values;
}

enum class SpacingEdit { kMoveRun, kInsert, kRemove, kMoveDefaults, kBackwards, kSame };

struct SpacingPair {
    std::vector<double> values;
    std::vector<double> defaults;
};

// One edit of the kind a score or timing edit makes: a few phonemes' values or defaults
// changed, phonemes added or taken out, now and then defaults that run backwards.
void EditPair(std::mt19937& random, SpacingPair& pair) {
    std::uniform_int_distribution<int> kind(0, 11);
    const int roll = kind(random);
    const SpacingEdit edit = roll < 4    ? SpacingEdit::kMoveRun
                             : roll < 6  ? SpacingEdit::kInsert
                             : roll < 8  ? SpacingEdit::kRemove
                             : roll < 10 ? SpacingEdit::kMoveDefaults
                             : roll < 11 ? SpacingEdit::kBackwards
                                         : SpacingEdit::kSame;
    const size_t size = pair.values.size();
    std::uniform_int_distribution<size_t> at(0, size == 0 ? 0 : size - 1);
    std::uniform_real_distribution<double> offset(-0.05, 0.05);
    const size_t first = at(random);
    const size_t last = std::min(size, first + 1 + at(random) % 12);
    switch (edit) {
        case SpacingEdit::kMoveRun: {
            const double moved = offset(random);
            for (size_t i = first; i < last; ++i) pair.values[i] += moved;
            break;
        }
        case SpacingEdit::kInsert: {
            const size_t phoneme = first - first % kSpacingStates;
            const double from = phoneme == 0 ? 0.0 : pair.defaults[phoneme - 1];
            std::vector<double> added = DrawDefaults(random, 1 + at(random) % 3);
            for (double& d : added) d += from;
            const double end = added.empty() ? from : added.back() - from;
            for (size_t i = phoneme; i < size; ++i) {
                pair.defaults[i] += end;
                pair.values[i] += end;
            }
            const auto where = static_cast<std::ptrdiff_t>(phoneme);
            pair.defaults.insert(pair.defaults.begin() + where, added.begin(), added.end());
            std::vector<double> addedValues = DrawValues(random, added);
            pair.values.insert(pair.values.begin() + where, addedValues.begin(), addedValues.end());
            break;
        }
        case SpacingEdit::kRemove: {
            const size_t phoneme = first - first % kSpacingStates;
            const size_t end = std::min(size, phoneme + kSpacingStates * (1 + at(random) % 2));
            if (size - (end - phoneme) < 2 * kSpacingStates) break;
            pair.defaults.erase(pair.defaults.begin() + static_cast<std::ptrdiff_t>(phoneme),
                                pair.defaults.begin() + static_cast<std::ptrdiff_t>(end));
            pair.values.erase(pair.values.begin() + static_cast<std::ptrdiff_t>(phoneme),
                              pair.values.begin() + static_cast<std::ptrdiff_t>(end));
            break;
        }
        case SpacingEdit::kMoveDefaults: {
            const double moved = std::abs(offset(random)) / 4.0;
            for (size_t i = first; i < size; ++i) pair.defaults[i] += moved;
            break;
        }
        case SpacingEdit::kBackwards:
            if (first > 0) pair.defaults[first] = pair.defaults[first - 1] - 0.02;
            break;
        case SpacingEdit::kSame: break;
    }
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Runs `steps` edits of one random song through a kept spacing and the whole spacing;
// the steps at which they differ (in the result or in the values) are counted. `spoil`
// may spoil the kept spacing before each step.
template <typename Spoil>
int DifferingSteps(unsigned seed, int steps, Spoil spoil, int* pushedBack = nullptr) {
    std::mt19937 random(seed);
    SpacingPair pair;
    pair.defaults = DrawDefaults(random, 60);
    pair.values = DrawValues(random, pair.defaults);
    KeptSpacing kept;
    int differing = 0;
    for (int step = 0; step < steps; ++step) {
        EditPair(random, pair);
        spoil(kept, step);
        std::vector<double> whole = pair.values;
        // Into a list that holds something else, as the track's does.
        std::vector<double> spaced(static_cast<size_t>(step % 3) * 7, 0.25);
        const bool wholeDone = TimingSpacing::SnapAndSpace(whole, pair.defaults);
        const bool keptDone = kept.Space(pair.values, pair.defaults, spaced);
        if (wholeDone != keptDone || !SameBits(whole, spaced)) ++differing;
        if (pushedBack != nullptr && KeptSpacingProbe::Reaches(kept) > 0) ++*pushedBack;
        // Defaults that ran backwards are mended, as the next analysis gives new ones.
        if (!wholeDone) {
            for (size_t i = 1; i < pair.defaults.size(); ++i)
                pair.defaults[i] = std::max(pair.defaults[i], pair.defaults[i - 1]);
        }
    }
    return differing;
}

}  // namespace

TEST(KeptSpacing, SpacesEveryListAsTheWholeSpacingDoes) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        int pushedBack = 0;
        EXPECT_EQ(DifferingSteps(
                      seed, 300, [](KeptSpacing&, int) {}, &pushedBack),
                  0)
            << "seed " << seed;
        // Most spacings walked back over values they had passed: the kept walks back are used.
        EXPECT_GT(pushedBack, 150) << "seed " << seed;
    }
}

TEST(KeptSpacing, ASpoiledKeptSpacingShowsInTheComparison) {
    int withoutReaches = 0;
    int nudged = 0;
    int nudgedAtEnd = 0;
    for (const unsigned seed : {1u, 2u, 3u}) {
        withoutReaches +=
            DifferingSteps(seed, 300, [](KeptSpacing& kept, int) { KeptSpacingProbe::DropReaches(kept); });
        nudged += DifferingSteps(seed, 300,
                                 [](KeptSpacing& kept, int step) { KeptSpacingProbe::NudgeSpaced(kept, step % 7); });
        nudgedAtEnd += DifferingSteps(
            seed, 300, [](KeptSpacing& kept, int step) { KeptSpacingProbe::NudgeSpacedFromEnd(kept, step % 7); });
    }
    EXPECT_GT(withoutReaches, 0);
    EXPECT_GT(nudged, 0);
    EXPECT_GT(nudgedAtEnd, 0);
}

TEST(KeptSpacing, AFailedSpacingLeavesTheValuesAsTheWholeSpacingLeavesThem) {
    const std::vector<double> defaults = {0.01, 0.02, 0.03, 0.02, 0.05, 0.06};
    const std::vector<double> values = {0.01, 0.02, 0.03, 0.025, 0.05, 0.062};
    KeptSpacing kept;
    const std::vector<double> first = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06};
    std::vector<double> firstSpaced;
    ASSERT_TRUE(kept.Space(first, first, firstSpaced));
    std::vector<double> whole = values;
    std::vector<double> spaced;
    EXPECT_FALSE(TimingSpacing::SnapAndSpace(whole, defaults));
    EXPECT_FALSE(kept.Space(values, defaults, spaced));
    EXPECT_TRUE(SameBits(whole, spaced));
    // The value after the failure is snapped too.
    EXPECT_EQ(spaced.back(), 0.06);
}

}  // namespace cantelo
