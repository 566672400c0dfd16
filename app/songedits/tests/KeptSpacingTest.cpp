// Spacing a timing from the last one spaced gives, bit for bit, what spacing the whole
// list gives, list after list: values moved a little or far, later or earlier than their
// defaults, phonemes added and taken out, defaults moved, and lists that cannot be spaced.
// A list handed out is never changed after, and a spacing that comes out as the last one
// hands that list out again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "app/songedits/TimingListChange.h"
#include "app/songedits/TimingSpacing.h"

namespace cantelo {

// Spoils what a kept spacing holds, to show the comparison below sees it.
class KeptSpacingProbe {
public:
    static void DropReaches(KeptSpacing& kept) { kept.reaches.clear(); }
    static void NudgeSpaced(KeptSpacing& kept, size_t index) {
        if (index < kept.lastSpaced.size()) kept.lastSpaced[index] += 0.001;
    }
    static void NudgeSpacedFromEnd(KeptSpacing& kept, size_t index) {
        if (index < kept.lastSpaced.size()) kept.lastSpaced[kept.lastSpaced.size() - 1 - index] += 0.001;
    }
    static size_t Reaches(const KeptSpacing& kept) { return kept.reaches.size(); }
    // Takes the last spacing for the defaults' own without comparing them.
    static void TakeAsDefaults(KeptSpacing& kept) { kept.asDefaults = KeptSpacing::AsDefaults::kSame; }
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

// What a run of edits through a kept spacing showed.
struct SpacingRun {
    // Steps whose result or success differs from the whole spacing's.
    int differing = 0;
    // Steps after which a list handed out before no longer holds what it held.
    int changedAfter = 0;
    // Steps that handed out the list of the step before again.
    int handedAgain = 0;
    // Steps after which the kept spacing held walks back.
    int pushedBack = 0;
    // Steps whose spacing the kept spacing took for the defaults, or not, wrongly; and
    // rightly took for them.
    int misjudgedAsDefaults = 0;
    int asDefaults = 0;
    // Steps whose defaults and values were told as changed from the last step's.
    int told = 0;
};

// Runs `steps` edits of one random song through a kept spacing and the whole spacing.
// `spoil` may spoil the kept spacing before each step.
// With `unadjusted`, most steps space the defaults themselves or values within the snap of
// them (as a song whose timing the user never moved), and whether the spacing is the
// defaults is asked on some steps only, so that it is followed over steps not asked too.
// With `tell`, each step's defaults and values are numbered and, each on most steps, told
// as a span changed from the last step's, the span as small as the change or wider; now
// and then a step is not spaced, so that the next is told from lists other than those
// spaced last.
template <typename Spoil>
SpacingRun RunEdits(unsigned seed, int steps, Spoil spoil, bool unadjusted = false, bool tell = false) {
    std::mt19937 random(seed);
    SpacingPair pair;
    pair.defaults = DrawDefaults(random, 60);
    pair.values = DrawValues(random, pair.defaults);
    std::uniform_int_distribution<int> roll(0, 9);
    KeptSpacing kept;
    SpacingRun run;
    // The lists handed out over the last steps, with what each held when handed out.
    struct Handed {
        std::shared_ptr<const std::vector<double>> list;
        std::vector<double> held;
    };
    constexpr size_t kWatched = 8;
    std::vector<Handed> handed;
    uint64_t numbers = 0;
    uint64_t defaultsNumber = 0;
    uint64_t valuesNumber = 0;
    int told = 0;
    // How `now` stands to `last`, named `number` after `lastNumber`, told as a span a few
    // values wider than the change where the list reaches.
    const auto changeOf = [&](const std::vector<double>& last, const std::vector<double>& now, uint64_t lastNumber,
                              uint64_t number) {
        const size_t shared = std::min(now.size(), last.size());
        size_t same = 0;
        while (same < shared && std::memcmp(&now[same], &last[same], sizeof(double)) == 0) ++same;
        size_t sameEnd = 0;
        while (sameEnd < shared - same &&
               std::memcmp(&now[now.size() - 1 - sameEnd], &last[last.size() - 1 - sameEnd], sizeof(double)) == 0)
            ++sameEnd;
        same -= std::min(same, static_cast<size_t>(roll(random) % 3));
        sameEnd -= std::min(sameEnd, static_cast<size_t>(roll(random) % 3));
        return TimingListChange{lastNumber, number, same, last.size() - same - sameEnd, now.size() - same - sameEnd};
    };
    for (int step = 0; step < steps; ++step) {
        const std::vector<double> lastDefaults = pair.defaults;
        const std::vector<double> lastValues = pair.values;
        EditPair(random, pair);
        if (unadjusted) {
            const int r = roll(random);
            if (r < 7) pair.values = pair.defaults;
            // One value moved within the snap (spaced back onto its default) or past it.
            if (r < 3 && !pair.values.empty())
                pair.values[static_cast<size_t>(random()) % pair.values.size()] += r == 0 ? 0.003 : 0.02;
        }
        TimingListChange defaultsChange;
        TimingListChange valuesChange;
        if (tell) {
            const uint64_t lastDefaultsNumber = std::exchange(defaultsNumber, ++numbers);
            const uint64_t lastValuesNumber = std::exchange(valuesNumber, ++numbers);
            defaultsChange = changeOf(lastDefaults, pair.defaults, lastDefaultsNumber, defaultsNumber);
            valuesChange = changeOf(lastValues, pair.values, lastValuesNumber, valuesNumber);
            if (roll(random) < 2) defaultsChange.since = 0;
            if (roll(random) < 2) valuesChange.since = 0;
            if (roll(random) == 0) continue;
            told += defaultsChange.since != 0 && valuesChange.since != 0;
        }
        spoil(kept, step);
        std::vector<double> whole = pair.values;
        std::shared_ptr<std::vector<double>> spaced;
        const bool wholeDone = TimingSpacing::SnapAndSpace(whole, pair.defaults);
        const bool keptDone = kept.Space(pair.values, pair.defaults, spaced, tell ? &defaultsChange : nullptr,
                                         tell ? &valuesChange : nullptr);
        if (spaced == nullptr || wholeDone != keptDone || !SameBits(whole, *spaced)) ++run.differing;
        for (const Handed& h : handed)
            if (!SameBits(*h.list, h.held)) {
                ++run.changedAfter;
                break;
            }
        if (spaced != nullptr) {
            if (!handed.empty() && handed.back().list == spaced) ++run.handedAgain;
            handed.push_back({spaced, *spaced});
            if (handed.size() > kWatched) handed.erase(handed.begin());
        }
        if (KeptSpacingProbe::Reaches(kept) > 0) ++run.pushedBack;
        if (keptDone && kept.HandedOut(spaced) && (!unadjusted || roll(random) < 7)) {
            const bool same = kept.SameAsDefaults();
            if (same != SameBits(*spaced, pair.defaults)) ++run.misjudgedAsDefaults;
            if (same) ++run.asDefaults;
        }
        // Defaults that ran backwards are mended, as the next analysis gives new ones.
        if (!wholeDone) {
            for (size_t i = 1; i < pair.defaults.size(); ++i)
                pair.defaults[i] = std::max(pair.defaults[i], pair.defaults[i - 1]);
        }
    }
    run.told = told;
    return run;
}

}  // namespace

TEST(KeptSpacing, SpacesEveryListAsTheWholeSpacingDoes) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const SpacingRun run = RunEdits(seed, 300, [](KeptSpacing&, int) {});
        EXPECT_EQ(run.differing, 0) << "seed " << seed;
        EXPECT_EQ(run.changedAfter, 0) << "seed " << seed;
        // Most spacings walked back over values they had passed: the kept walks back are used.
        EXPECT_GT(run.pushedBack, 150) << "seed " << seed;
        // Edits that leave the spacing as it was (the same lists, values moved back onto their
        // defaults) hand the last list out again.
        EXPECT_GT(run.handedAgain, 20) << "seed " << seed;
    }
}

TEST(KeptSpacing, SpacesEveryListAsTheWholeSpacingDoesWithTheListsToldAsASpanChanged) {
    for (const unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        for (const bool unadjusted : {false, true}) {
            const SpacingRun run = RunEdits(
                seed, 300, [](KeptSpacing&, int) {}, unadjusted, true);
            EXPECT_EQ(run.differing, 0) << "seed " << seed << (unadjusted ? ", unadjusted" : "");
            EXPECT_EQ(run.changedAfter, 0) << "seed " << seed;
            EXPECT_EQ(run.misjudgedAsDefaults, 0) << "seed " << seed;
            EXPECT_GT(run.told, 120) << "seed " << seed;
            EXPECT_GT(run.handedAgain, 20) << "seed " << seed;
        }
    }
}

TEST(KeptSpacing, TellsWhetherItsSpacingIsTheDefaultsAsAComparisonDoes) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const SpacingRun run = RunEdits(
            seed, 300, [](KeptSpacing&, int) {}, true);
        EXPECT_EQ(run.differing, 0) << "seed " << seed;
        EXPECT_EQ(run.misjudgedAsDefaults, 0) << "seed " << seed;
        // Both answers are given often.
        EXPECT_GT(run.asDefaults, 40) << "seed " << seed;
        EXPECT_LT(run.asDefaults, 250) << "seed " << seed;
    }
    // A spacing taken for the defaults when it is not is seen.
    int misjudged = 0;
    for (const unsigned seed : {1u, 2u, 3u})
        misjudged += RunEdits(
                         seed, 300,
                         [](KeptSpacing& kept, int step) {
                             if (step % 5 == 0) KeptSpacingProbe::TakeAsDefaults(kept);
                         },
                         true)
                         .misjudgedAsDefaults;
    EXPECT_GT(misjudged, 0);
}

TEST(KeptSpacing, ASpoiledKeptSpacingShowsInTheComparison) {
    int withoutReaches = 0;
    int nudged = 0;
    int nudgedAtEnd = 0;
    for (const unsigned seed : {1u, 2u, 3u}) {
        withoutReaches +=
            RunEdits(seed, 300, [](KeptSpacing& kept, int) { KeptSpacingProbe::DropReaches(kept); }).differing;
        nudged += RunEdits(seed, 300, [](KeptSpacing& kept, int step) {
                      KeptSpacingProbe::NudgeSpaced(kept, step % 7);
                  }).differing;
        nudgedAtEnd += RunEdits(seed, 300, [](KeptSpacing& kept, int step) {
                           KeptSpacingProbe::NudgeSpacedFromEnd(kept, step % 7);
                       }).differing;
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
    std::shared_ptr<std::vector<double>> firstSpaced;
    ASSERT_TRUE(kept.Space(first, first, firstSpaced));
    std::vector<double> whole = values;
    std::shared_ptr<std::vector<double>> spaced;
    EXPECT_FALSE(TimingSpacing::SnapAndSpace(whole, defaults));
    EXPECT_FALSE(kept.Space(values, defaults, spaced));
    ASSERT_NE(spaced, nullptr);
    EXPECT_TRUE(SameBits(whole, *spaced));
    // The value after the failure is snapped too.
    EXPECT_EQ(spaced->back(), 0.06);
    // The list handed out before stays as it was.
    EXPECT_TRUE(SameBits(*firstSpaced, first));
}

}  // namespace cantelo
