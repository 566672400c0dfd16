/*
 * Checks CompareLabels and IsSameLabel against a slow reference that reads flags, texts and times
 * entry by entry. Labels are drawn at random and edited into relatives that share, copy, drop or
 * rewrite entries; each pair is then compared directly and again through ForwardedLabel wrappers.
 * One random engine is passed by reference through the helpers, so adding or moving a draw changes
 * the labels made after it. Counters make the test fail if the random labels stop reaching the
 * outcomes worth testing. A second test covers empty labels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/SameLabel.h"
#include "engine/labels/tests/ForwardedLabel.h"

namespace nwsinger2 {
namespace {

// The comparison read the plain way: every entry's flag, contexts by their
// texts and times, as the result's fields are described.
bool SameContextsByText(const ILabelWithTime& a, const ILabelWithTime& b, uint64_t i) {
    if (a.GetFlag(i) != b.GetFlag(i)) return false;
    const FixedLengthStringList& contextsA = a.GetContexts(i);
    const FixedLengthStringList& contextsB = b.GetContexts(i);
    if (contextsA.GetCount() != contextsB.GetCount()) return false;
    for (uint64_t c = 0; c < contextsA.GetCount(); ++c)
        if (std::strcmp(contextsA.Get(c), contextsB.Get(c)) != 0) return false;
    return true;
}

// Uses == on the doubles, not their bits: 0.0 and -0.0 count as the same time, while an entry
// holding NaN is unlike even itself.
bool SameTimesByValue(const ILabelWithTime& a, const ILabelWithTime& b, uint64_t i) {
    return a.GetBeginTime(i) == b.GetBeginTime(i) && a.GetEndTime(i) == b.GetEndTime(i) &&
           a.GetDuration(i) == b.GetDuration(i) && a.GetAuxiliaryTime(i) == b.GetAuxiliaryTime(i);
}

LabelComparison PlainComparison(const ILabelWithTime& a, const ILabelWithTime& b) {
    const uint64_t size = std::min(a.GetSize(), b.GetSize());
    const bool sameSize = a.GetSize() == b.GetSize();
    LabelComparison plain;
    // If no entry of the common part differs, this stays at the shorter label's size: with sizes 5
    // and 7 and the first five alike, the answer is 5.
    plain.firstOtherContexts = size;
    for (uint64_t i = 0; i < size; ++i) {
        if (!SameContextsByText(a, b, i)) {
            plain.firstOtherContexts = i;
            break;
        }
    }
    plain.same = sameSize && plain.firstOtherContexts == size;
    // Runs over the whole common part, also past the first other entry, and can only clear same.
    // Times neither move firstOtherContexts nor shorten the run at the end.
    for (uint64_t i = 0; i < size; ++i)
        if (!SameTimesByValue(a, b, i)) plain.same = false;
    plain.sameContextsAtEnd = 0;
    // The run at the end is counted only for labels of equal size that differ somewhere in flags
    // or contexts; otherwise it stays 0. The + 1 keeps the first other entry out of it. With size
    // 5 and the first other entry at 1, entries 4, 3 and 2 may count; then 4 < 4 fails and the
    // loop stops before entry 1.
    if (sameSize && plain.firstOtherContexts < size) {
        while (plain.sameContextsAtEnd + 1 < size - plain.firstOtherContexts &&
               SameContextsByText(a, b, size - 1 - plain.sameContextsAtEnd))
            ++plain.sameContextsAtEnd;
    }
    return plain;
}

// Few texts and times, so that entries made apart often read alike, and
// times that compare equal in other bits (the zeros) or, now and then, never
// (NaN).
const char* const kTexts[] = {"a", "k", "sil", "xx", "", "ka"};
const double kTimes[] = {0.0, -0.0, 0.5, 1.25, -1.0, 2.0, -10000000000.0};
// Drawn for each number, so about 0.8 % of random entries hold a NaN among their four times.
// Raising it leaves fewer labels equal even to themselves, and fewer same results for the check at
// the test's end.
constexpr double kNaNChance = 0.002;

// The distribution includes both ends, hence the - 1. An empty collection would wrap it round to
// the largest size_t, so values must hold at least one element.
template <typename Values>
auto Pick(std::mt19937& random, const Values& values) {
    return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(random)];
}

bool Chance(std::mt19937& random, double probability) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < probability;
}

FixedLengthStringList RandomContexts(std::mt19937& random) {
    FixedLengthStringList contexts;
    const int count = std::uniform_int_distribution<int>(1, 3)(random);
    for (int c = 0; c < count; ++c) contexts.Add(Pick(random, kTexts));
    return contexts;
}

double RandomSeconds(std::mt19937& random) {
    return Chance(random, kNaNChance) ? std::numeric_limits<double>::quiet_NaN() : Pick(random, kTimes);
}

LabelTime RandomTime(std::mt19937& random) {
    return LabelTime(RandomSeconds(random), RandomSeconds(random), RandomSeconds(random), RandomSeconds(random));
}

int32_t RandomFlag(std::mt19937& random) {
    return std::uniform_int_distribution<int32_t>(0, 2)(random);
}

LabelTime TimeOf(const AnalyzedLabel& label, uint64_t i) {
    return LabelTime(label.GetBeginTime(i), label.GetEndTime(i), label.GetDuration(i), label.GetAuxiliaryTime(i));
}

AnalyzedLabel RandomLabel(std::mt19937& random) {
    AnalyzedLabel label;
    const int size = std::uniform_int_distribution<int>(0, 24)(random);
    for (int i = 0; i < size; ++i) label.Add(RandomContexts(random), RandomFlag(random), RandomTime(random));
    return label;
}

// How far an edited label strays from the one it is made from.
struct Edits {
    // The numbers are chances from 0 to 1. For entries taken singly, otherContexts is tried before
    // apart, so apart acts only on those not written anew. No chance for flags or contexts is
    // drawn for entries taken in a run, so the overall share of such edits is lower than the
    // figures.
    double otherContexts;  // an entry's contexts written anew (often the same texts)
    double apart;          // an entry's contexts copied, not shared
    double otherFlag;
    double otherTime;
    double dropped;
    double added;
    const char* what;
};

// An edit of the label as the label maker makes one: runs of entries shared
// (one at a time or as runs whose times are then set), some written anew.
AnalyzedLabel Edited(const AnalyzedLabel& from, const Edits& edits, std::mt19937& random) {
    AnalyzedLabel label;
    uint64_t i = 0;
    while (i < from.GetSize()) {
        // i walks the source while label grows on its own, so an entry may be added in front of
        // each single entry or run, even in front of an entry that is then dropped.
        if (Chance(random, edits.added)) label.Add(RandomContexts(random), RandomFlag(random), RandomTime(random));
        if (Chance(random, edits.dropped)) {
            ++i;
            continue;
        }
        if (Chance(random, 0.3)) {
            // A run, its times set after.
            const uint64_t count =
                std::uniform_int_distribution<uint64_t>(1, std::min<uint64_t>(4, from.GetSize() - i))(random);
            // The run is appended, so it begins at the old size, which added or dropped entries
            // may have moved away from i. With one entry added so far and a run of 2 from entry 3,
            // at is 4, and entries 4 and 5 take their times from entries 3 and 4 unless new ones
            // are drawn.
            const uint64_t at = label.GetSize();
            label.AddSharedRun(from, i, count);
            for (uint64_t r = 0; r < count; ++r)
                label.SetTime(at + r, Chance(random, edits.otherTime) ? RandomTime(random) : TimeOf(from, i + r));
            i += count;
            continue;
        }
        const int32_t flag = Chance(random, edits.otherFlag) ? RandomFlag(random) : from.GetFlag(i);
        const LabelTime time = Chance(random, edits.otherTime) ? RandomTime(random) : TimeOf(from, i);
        if (Chance(random, edits.otherContexts))
            label.Add(RandomContexts(random), flag, time);
        else if (Chance(random, edits.apart))
            label.Add(from.GetContexts(i), flag, time);
        else
            label.AddShared(from, i, flag, time);
        ++i;
    }
    // The loop adds only in front of a source entry; this lets an addition come last, and lets an
    // empty source gain an entry.
    if (Chance(random, edits.added)) label.Add(RandomContexts(random), RandomFlag(random), RandomTime(random));
    if (Chance(random, 0.2)) label.Tidy();
    return label;
}

std::string Describe(const LabelComparison& comparison) {
    return "same " + std::to_string(comparison.same) + ", first other " +
           std::to_string(comparison.firstOtherContexts) + ", same at end " +
           std::to_string(comparison.sameContextsAtEnd);
}

bool Equal(const LabelComparison& a, const LabelComparison& b) {
    return a.same == b.same && a.firstOtherContexts == b.firstOtherContexts &&
           a.sameContextsAtEnd == b.sameContextsAtEnd;
}

// Labels made from one another share most entries' contexts; the comparison
// must read as if every text and time were compared, both ways round, for
// analysed labels and for labels seen only through the interface.
TEST(CompareLabels, GivesWhatAPlainEntryByEntryComparisonGivesForEditedLabels) {
    const Edits cases[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "unchanged, every entry shared"},
        {0.0, 0.3, 0.0, 0.0, 0.0, 0.0, "unchanged, some entries copied apart"},
        {0.0, 0.0, 0.0, 0.05, 0.0, 0.0, "times alone differ"},
        {0.0, 1.0, 0.0, 0.05, 0.0, 0.0, "every entry apart, times differ"},
        {0.0, 0.0, 0.05, 0.0, 0.0, 0.0, "flags differ"},
        {0.05, 0.0, 0.0, 0.0, 0.0, 0.0, "a few contexts written anew"},
        {0.05, 0.2, 0.0, 0.05, 0.0, 0.0, "contexts and times"},
        {0.0, 0.0, 0.0, 0.0, 0.05, 0.0, "entries dropped"},
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.05, "entries added"},
        {0.1, 0.3, 0.1, 0.1, 0.05, 0.05, "everything at once"},
    };
    constexpr int kLabelsPerCase = 400;
    // The fixed seed repeats the same labels on each run with one standard library; another
    // library's distributions may turn it into different ones.
    std::mt19937 random(20261221);
    int failing = 0;
    int compared = 0;
    // What the random labels reached: the same, apart by times alone, apart
    // by contexts with the same ones at the end.
    int same = 0;
    int timesAlone = 0;
    int sameAtEnd = 0;
    for (const Edits& edits : cases) {
        for (int n = 0; n < kLabelsPerCase; ++n) {
            const AnalyzedLabel held = RandomLabel(random);
            // Sometimes an edit of an edit, so that both carry changes.
            const AnalyzedLabel base = Chance(random, 0.3) ? Edited(held, edits, random) : AnalyzedLabel(held);
            const AnalyzedLabel taken = Edited(base, edits, random);
            // Both orders are tried, and taken against itself, which is the same unless one of its
            // times is NaN.
            const ILabelWithTime* pairs[][2] = {{&taken, &held}, {&held, &taken}, {&taken, &taken}};
            for (const auto& pair : pairs) {
                const testing::ForwardedLabel forwardedA(*pair[0]);
                const testing::ForwardedLabel forwardedB(*pair[1]);
                const LabelComparison plain = PlainComparison(*pair[0], *pair[1]);
                const LabelComparison analysed = CompareLabels(*pair[0], *pair[1]);
                const LabelComparison forwarded = CompareLabels(forwardedA, forwardedB);
                ++compared;
                same += plain.same ? 1 : 0;
                // Equal sizes and no other contexts or flags leave the times as the only reason
                // for not being the same.
                timesAlone += !plain.same && pair[0]->GetSize() == pair[1]->GetSize() &&
                                      plain.firstOtherContexts == pair[0]->GetSize()
                                  ? 1
                                  : 0;
                sameAtEnd += plain.sameContextsAtEnd > 0 ? 1 : 0;
                if (!Equal(analysed, plain) || !Equal(forwarded, plain) ||
                    IsSameLabel(*pair[0], *pair[1]) != plain.same) {
                    if (++failing <= 5)
                        ADD_FAILURE() << edits.what << ": plain " << Describe(plain) << "; analysed "
                                      << Describe(analysed) << "; through the interface " << Describe(forwarded);
                }
            }
        }
    }
    EXPECT_EQ(failing, 0) << "of " << compared << " comparisons";
    // Ten cases of 400 labels with three pairs each give 12000 comparisons, so these ask for more
    // than 1200, 600 and 600. Without them, changed chances could leave labels that hardly ever
    // match, and the check above would still pass.
    EXPECT_GT(same, compared / 10);
    EXPECT_GT(timesAlone, compared / 20);
    EXPECT_GT(sameAtEnd, compared / 20);
    std::printf("%d of %d comparisons the same, %d apart by times alone, %d with the same at the end\n", same, compared,
                timesAlone, sameAtEnd);
}

TEST(CompareLabels, EmptyLabelsAgainstEmptyAndFullOnes) {
    std::mt19937 random(7);
    const AnalyzedLabel empty;
    // RandomLabel may draw size 0, which would turn the rows with a full label into empty against
    // empty, so it is drawn again until it has entries.
    AnalyzedLabel full = RandomLabel(random);
    while (full.GetSize() == 0) full = RandomLabel(random);
    const struct {
        const AnalyzedLabel* a;
        const AnalyzedLabel* b;
        const char* what;
    } cases[] = {
        {&empty, &empty, "both empty"},
        {&empty, &full, "empty against a label"},
        {&full, &empty, "a label against an empty one"},
    };
    for (const auto& c : cases) {
        // Against an empty label the common part has no entries, so the first other entry is 0 and
        // no run at the end can be counted.
        const LabelComparison plain = PlainComparison(*c.a, *c.b);
        EXPECT_TRUE(Equal(CompareLabels(*c.a, *c.b), plain)) << c.what;
        EXPECT_EQ(CompareLabels(*c.a, *c.b).firstOtherContexts, 0u) << c.what;
        EXPECT_EQ(CompareLabels(*c.a, *c.b).same, c.a->GetSize() == c.b->GetSize()) << c.what;
    }
}

}  // namespace
}  // namespace nwsinger2
