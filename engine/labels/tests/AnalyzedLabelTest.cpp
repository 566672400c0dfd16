#include "engine/labels/AnalyzedLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nwsinger2 {
namespace {

FixedLengthStringList Contexts(const std::string& phoneme) {
    FixedLengthStringList contexts;
    contexts.Add(phoneme.c_str());
    return contexts;
}

// A caller that reserves before every entry it appends must not make the
// list copy itself on every append.
TEST(AnalyzedLabel, ReservingOneMoreBeforeEachAppendGrowsGeometrically) {
    AnalyzedLabel label;
    std::set<uint64_t> capacities;
    for (int i = 0; i < 1000; ++i) {
        label.Reserve(1);
        label.Add(Contexts("a"), 0, LabelTime());
        capacities.insert(label.GetCapacity());
    }
    EXPECT_EQ(label.GetSize(), 1000u);
    EXPECT_LE(capacities.size(), 11u);
}

TEST(AnalyzedLabel, ReserveMakesRoomForExactlyWhatIsAskedWhenThatIsMore) {
    AnalyzedLabel label;
    label.Reserve(100);
    EXPECT_EQ(label.GetCapacity(), 100u);
    label.Add(Contexts("a"), 3, LabelTime());
    label.Reserve(10);
    EXPECT_EQ(label.GetCapacity(), 100u);
    label.Reserve(500);
    EXPECT_EQ(label.GetCapacity(), 501u);
    EXPECT_EQ(label.GetFlag(0), 3);
    EXPECT_STREQ(label.GetContexts(0).Get(0), "a");
}

// A song's label is handed on by moving it: its contexts are not copied.
TEST(AnalyzedLabel, AMovedLabelTakesTheContextsAlong) {
    AnalyzedLabel label;
    label.Add(Contexts("a"), 1, LabelTime());
    label.Add(Contexts("i"), 2, LabelTime());
    const char* texts = label.GetContexts(1).Get(0);

    AnalyzedLabel constructed(std::move(label));
    EXPECT_EQ(constructed.GetContexts(1).Get(0), texts);
    AnalyzedLabel assigned;
    assigned.Add(Contexts("u"), 3, LabelTime());
    assigned = std::move(constructed);
    ASSERT_EQ(assigned.GetSize(), 2u);
    EXPECT_EQ(assigned.GetContexts(1).Get(0), texts);
    EXPECT_EQ(assigned.GetFlag(1), 2);
}

// A label is kept for as long as its song sings: every entry, added by copy
// or by move, keeps each distinct text of its contexts once, copies too.
TEST(AnalyzedLabel, EntriesKeepEachDistinctContextTextOnce) {
    FixedLengthStringList contexts;
    for (uint64_t i = 0; i < 118; ++i) contexts.Set(i, i % 3 == 0 ? "xx" : i % 3 == 1 ? "1" : "JPN");
    contexts.Set(0, "a");
    const uint64_t distinct = 1 + 2 + 3 + 2 + 4;  // "", "a", "xx", "1", "JPN"
    AnalyzedLabel label;
    label.Add(contexts, 1, LabelTime());
    FixedLengthStringList moved(contexts);
    label.Add(std::move(moved), 2, LabelTime());
    const AnalyzedLabel copy(label);
    for (const AnalyzedLabel* each : {static_cast<const AnalyzedLabel*>(&label), &copy}) {
        for (uint64_t entry = 0; entry < 2; ++entry) {
            const FixedLengthStringList& kept = each->GetContexts(entry);
            EXPECT_EQ(kept.GetTextBytes(), distinct);
            ASSERT_EQ(kept.GetCount(), 118u);
            for (uint64_t i = 0; i < 118; ++i) ASSERT_STREQ(kept.Get(i), contexts.Get(i)) << i;
        }
    }
}

}  // namespace
// Labels made one after another share the contexts of the entries they keep:
// the shared list stays as it was when the label that first held it goes.
TEST(AnalyzedLabel, ALabelSharingAnotherLabelsContextsKeepsThemWhenTheOtherGoes) {
    AnalyzedLabel second;
    {
        AnalyzedLabel first;
        first.Add(Contexts("ka"), 1, LabelTime());
        second.AddShared(first, 0, 4, LabelTime());
        EXPECT_EQ(&second.GetContexts(0), &first.GetContexts(0));
        EXPECT_TRUE(second.SharesContexts(0, first, 0));
    }
    ASSERT_EQ(second.GetSize(), 1u);
    EXPECT_STREQ(second.GetContexts(0).Get(0), "ka");
    EXPECT_EQ(second.GetFlag(0), 4);
}

std::string Texts(const AnalyzedLabel& label) {
    std::string texts;
    for (uint64_t i = 0; i < label.GetSize(); ++i) texts += std::string(label.GetContexts(i).Get(0)) + ",";
    return texts;
}

// A copy writes its own entries apart: the lists the original reads, and its
// later entries, stay as they were.
TEST(AnalyzedLabel, ACopyAddsItsEntriesWhereTheOriginalDoesNotRead) {
    AnalyzedLabel original;
    original.Add(Contexts("a"), 0, LabelTime());
    AnalyzedLabel copy(original);
    copy.Add(Contexts("b"), 0, LabelTime());
    original.Add(Contexts("c"), 0, LabelTime());
    AnalyzedLabel assigned;
    assigned = original;
    assigned.Add(Contexts("d"), 0, LabelTime());
    EXPECT_EQ(Texts(original), "a,c,");
    EXPECT_EQ(Texts(copy), "a,b,");
    EXPECT_EQ(Texts(assigned), "a,c,d,");
    EXPECT_TRUE(copy.SharesContexts(0, original, 0));
    EXPECT_EQ(copy.GetStoreCount(), 2u);
}

// A label assigned from a span of another shares its entries and holds only
// the stores it reads.
TEST(AnalyzedLabel, AnAssignedSpanSharesTheEntriesAndHoldsOnlyTheirStores) {
    AnalyzedLabel source;
    for (const char* text : {"a", "b", "c", "d"}) source.Add(Contexts(text), 7, LabelTime(1.0, 2.0, 0.5, 0.0));
    AnalyzedLabel other;
    other.Add(Contexts("x"), 0, LabelTime());
    AnalyzedLabel span;
    span.AddShared(other, 0, 0, LabelTime());
    span.AssignShared(0, source, 1, 2);
    EXPECT_EQ(Texts(span), "b,c,");
    EXPECT_EQ(span.GetStoreCount(), 1u);
    EXPECT_TRUE(span.SharesContexts(1, source, 2));
    EXPECT_EQ(span.GetFlag(1), 7);
    EXPECT_EQ(span.GetEndTime(0), 2.0);
    span.AssignShared(1, other, 0, 1);
    EXPECT_EQ(Texts(span), "b,x,");
    span.Add(Contexts("y"), 0, LabelTime());
    EXPECT_EQ(Texts(span), "b,x,y,");
    EXPECT_EQ(Texts(source), "a,b,c,d,");
}

// Edit after edit, each label taking most entries of the last and writing a
// few: the stores stay few, a tidied label reads what it read before, and
// it holds lists for no more than about three times its entries.
TEST(AnalyzedLabel, TidyingKeepsTheStoresOfALabelMadeEditAfterEditFew) {
    std::mt19937 random(17);
    AnalyzedLabel last;
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        expected.push_back("e" + std::to_string(i));
        last.Add(Contexts(expected.back()), i, LabelTime());
    }
    size_t mostStores = 0;
    size_t mostLists = 0;
    for (int edit = 0; edit < 300; ++edit) {
        SCOPED_TRACE(edit);
        AnalyzedLabel next;
        const size_t from = random() % expected.size();
        const size_t written = 1 + random() % (edit % 50 == 0 ? 150 : 6);
        for (size_t i = 0; i < expected.size(); ++i) {
            if (i >= from && i < from + written) {
                expected[i] = "w" + std::to_string(edit) + "." + std::to_string(i);
                next.Add(Contexts(expected[i]), static_cast<int32_t>(i), LabelTime());
            } else {
                next.AddShared(last, i, static_cast<int32_t>(i), LabelTime());
            }
        }
        std::vector<const FixedLengthStringList*> before;
        for (uint64_t i = 0; i < next.GetSize(); ++i) before.push_back(&next.GetContexts(i));
        next.Tidy();
        last = AnalyzedLabel();
        ASSERT_LE(next.GetStoreCount(), AnalyzedLabel::kMostStores);
        mostStores = std::max(mostStores, next.GetStoreCount());
        mostLists = std::max(mostLists, next.GetStoredListCount());
        for (uint64_t i = 0; i < next.GetSize(); ++i) {
            ASSERT_STREQ(next.GetContexts(i).Get(0), expected[i].c_str()) << i;
            ASSERT_EQ(next.GetFlag(i), static_cast<int32_t>(i));
        }
        next.Add(Contexts("tail"), 0, LabelTime());
        ASSERT_STREQ(next.GetContexts(next.GetSize() - 1).Get(0), "tail");
        AnalyzedLabel trimmed;
        trimmed.AssignShared(0, next, 0, expected.size());
        last = std::move(trimmed);
        ASSERT_EQ(last.GetSize(), expected.size());
    }
    EXPECT_GE(mostStores, 3u);
    std::printf("most lists held %zu\n", mostLists);
    EXPECT_LE(mostLists, 3 * expected.size());
}

// Whether two labels, one made entry by entry and one a span at a time, hold
// the same entries reading the same lists and the same stores, before and
// after tidying (which tidies them). Entries whose text starts with 'w' were
// written into each label's own store.
bool SameAsMadeOneByOne(AnalyzedLabel& oneByOne, AnalyzedLabel& atOnce) {
    bool same = oneByOne.GetSize() == atOnce.GetSize() && oneByOne.GetStoreCount() == atOnce.GetStoreCount();
    // The lists read before tidying; tidied, either label reads them where the other does.
    std::vector<const FixedLengthStringList*> untidied;
    for (int tidied = 0; tidied < 2 && same; ++tidied) {
        for (uint64_t i = 0; i < atOnce.GetSize() && same; ++i) {
            same = std::string(oneByOne.GetContexts(i).Get(0)) == atOnce.GetContexts(i).Get(0) &&
                   oneByOne.GetFlag(i) == atOnce.GetFlag(i) && oneByOne.GetBeginTime(i) == atOnce.GetBeginTime(i) &&
                   oneByOne.GetEndTime(i) == atOnce.GetEndTime(i) && oneByOne.GetDuration(i) == atOnce.GetDuration(i) &&
                   oneByOne.GetAuxiliaryTime(i) == atOnce.GetAuxiliaryTime(i);
            const bool written = atOnce.GetContexts(i).Get(0)[0] == 'w';
            if (tidied == 0) {
                if (!written) same = same && atOnce.SharesContexts(i, oneByOne, i);
                untidied.push_back(&atOnce.GetContexts(i));
            } else if (!written) {
                same = same && (&atOnce.GetContexts(i) == untidied[i]) == (&oneByOne.GetContexts(i) == untidied[i]);
            }
        }
        oneByOne.Tidy();
        atOnce.Tidy();
        same = same && oneByOne.GetStoreCount() == atOnce.GetStoreCount() &&
               oneByOne.GetStoredListCount() == atOnce.GetStoredListCount();
    }
    return same;
}

// A run shared at once is its entries shared one by one, each with its flag
// and no times, and a span assigned is its entries shared one by one with
// their flags and times: from a label whose entries lie in three stores, by
// turns with entries written and entries shared from a fourth.
TEST(AnalyzedLabel, ASharedRunOrAnAssignedSpanIsItsEntriesSharedOneByOne) {
    AnalyzedLabel first, second, aside;
    for (int i = 0; i < 40; ++i) {
        first.Add(Contexts("f" + std::to_string(i)), i, LabelTime(i, i + 1.0, 0.5, 0.25));
        second.Add(Contexts("s" + std::to_string(i)), 100 + i, LabelTime());
        aside.Add(Contexts("x" + std::to_string(i)), 200 + i, LabelTime(i, 2.0, 3.0, 4.0));
    }
    std::mt19937 random(5);
    AnalyzedLabel source(first);
    for (int i = 0; i < 120; ++i) {
        const unsigned which = random() % 3;
        const uint64_t at = random() % 40;
        if (which == 0) source.AddShared(first, at, first.GetFlag(at), LabelTime(1.0, 2.0, 3.0, 4.0));
        if (which == 1) source.AddShared(second, at, second.GetFlag(at), LabelTime());
        if (which == 2) source.Add(Contexts("o" + std::to_string(i)), 300 + i, LabelTime());
    }
    ASSERT_EQ(source.GetStoreCount(), 3u);
    constexpr unsigned kSeeds = 30;
    size_t runsDiffering = 0;
    size_t spansDiffering = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 steps(seed);
        AnalyzedLabel oneByOne, run;
        for (int step = 0; step < 12; ++step) {
            const unsigned what = steps() % 4;
            if (what == 0) {
                const std::string text = "w" + std::to_string(step);
                oneByOne.Add(Contexts(text), step, LabelTime());
                run.Add(Contexts(text), step, LabelTime());
            } else if (what == 1) {
                const uint64_t at = steps() % aside.GetSize();
                oneByOne.AddShared(aside, at, 7, LabelTime(0.0, 1.0, 2.0, 3.0));
                run.AddShared(aside, at, 7, LabelTime(0.0, 1.0, 2.0, 3.0));
            } else {
                const uint64_t index = steps() % source.GetSize();
                const uint64_t count = steps() % (source.GetSize() - index + 1);
                for (uint64_t i = index; i < index + count; ++i)
                    oneByOne.AddShared(source, i, source.GetFlag(i), LabelTime());
                run.AddSharedRun(source, index, count);
            }
        }
        // A span of aside and source entries after one of the label's own.
        AnalyzedLabel mixed;
        for (int i = 0; i < 30; ++i) {
            const uint64_t at = steps() % 40;
            if (steps() % 2 == 0)
                mixed.AddShared(aside, at, aside.GetFlag(at), LabelTime(at, 1.0, 2.0, 3.0));
            else
                mixed.AddShared(source, at, source.GetFlag(at), LabelTime());
        }
        const uint64_t from = steps() % mixed.GetSize();
        const uint64_t count = steps() % (mixed.GetSize() - from + 1);
        AnalyzedLabel sharedSpan, assignedSpan;
        for (AnalyzedLabel* label : {&sharedSpan, &assignedSpan}) {
            label->Add(Contexts("w"), 1, LabelTime());
            label->AddShared(second, 3, 5, LabelTime());
        }
        for (uint64_t i = from; i < from + count; ++i)
            sharedSpan.AddShared(
                mixed, i, mixed.GetFlag(i),
                LabelTime(mixed.GetBeginTime(i), mixed.GetEndTime(i), mixed.GetDuration(i), mixed.GetAuxiliaryTime(i)));
        assignedSpan.AssignShared(2, mixed, from, count);
        const bool runSame = SameAsMadeOneByOne(oneByOne, run);
        const bool spanSame = SameAsMadeOneByOne(sharedSpan, assignedSpan);
        if (!runSame) ++runsDiffering;
        if (!spanSame) ++spansDiffering;
        EXPECT_TRUE(runSame);
        EXPECT_TRUE(spanSame);
    }
    std::printf("shared runs differing %zu, assigned spans %zu, of %u\n", runsDiffering, spansDiffering, kSeeds);
}

// Whether every entry of a reads what the same entry of b reads, with its
// flag and times.
bool SameEntriesSharing(const AnalyzedLabel& a, const AnalyzedLabel& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (uint64_t i = 0; i < a.GetSize(); ++i) {
        if (!a.SharesContexts(i, b, i) || a.GetFlag(i) != b.GetFlag(i) || a.GetBeginTime(i) != b.GetBeginTime(i) ||
            a.GetEndTime(i) != b.GetEndTime(i) || a.GetDuration(i) != b.GetDuration(i) ||
            a.GetAuxiliaryTime(i) != b.GetAuxiliaryTime(i))
            return false;
    }
    return true;
}

// Runs added as held, entries written between them, are the entries shared
// one by one with their flags and times, and so is a label assigned whole;
// a run of a label whose stores are not held where it holds them adds nothing.
TEST(AnalyzedLabel, HeldRunsAndALabelAssignedWholeAreTheirEntriesSharedOneByOne) {
    AnalyzedLabel first, second;
    for (int i = 0; i < 30; ++i) {
        first.Add(Contexts("f" + std::to_string(i)), i, LabelTime(i, i + 1.0, 0.5, 0.25));
        second.Add(Contexts("s" + std::to_string(i)), 100 + i, LabelTime(2.0 * i, 1.0, 2.0, 3.0));
    }
    // Entries of three stores, in runs of each.
    AnalyzedLabel source;
    std::mt19937 random(9);
    for (int i = 0; i < 90; ++i) {
        const uint64_t at = random() % 30;
        const unsigned which = random() % 3;
        if (which == 0) source.AddShared(first, at, first.GetFlag(at), LabelTime(at, 1.0, 2.0, 3.0));
        if (which == 1) source.AddShared(second, at, second.GetFlag(at), LabelTime());
        if (which == 2) source.Add(Contexts("o" + std::to_string(i)), 300 + i, LabelTime(1.0, at, 0.0, 0.0));
    }
    ASSERT_EQ(source.GetStoreCount(), 3u);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 steps(seed);
        AnalyzedLabel held, oneByOne;
        held.HoldStoresOf(source);
        for (int step = 0; step < 10; ++step) {
            if (steps() % 3 == 0) {
                const std::string text = "w" + std::to_string(step);
                held.Add(Contexts(text), step, LabelTime(step, 0.0, 0.0, 0.0));
                oneByOne.AddShared(held, held.GetSize() - 1, step, LabelTime(step, 0.0, 0.0, 0.0));
                continue;
            }
            const uint64_t index = steps() % source.GetSize();
            const uint64_t count = steps() % (source.GetSize() - index + 1);
            held.AddHeldRun(source, index, count);
            for (uint64_t i = index; i < index + count; ++i)
                oneByOne.AddShared(source, i, source.GetFlag(i),
                                   LabelTime(source.GetBeginTime(i), source.GetEndTime(i), source.GetDuration(i),
                                             source.GetAuxiliaryTime(i)));
        }
        EXPECT_TRUE(SameEntriesSharing(held, oneByOne));
        held.Tidy();
        EXPECT_TRUE(SameEntriesSharing(held, oneByOne));
        AnalyzedLabel whole, assigned;
        whole.Add(Contexts("gone"), 0, LabelTime());
        whole.AssignAll(held);
        assigned.AssignShared(0, held, 0, held.GetSize());
        EXPECT_TRUE(SameEntriesSharing(whole, held));
        EXPECT_TRUE(SameEntriesSharing(assigned, whole));
        whole.Tidy();
        EXPECT_EQ(whole.GetStoreCount(), assigned.GetStoreCount());
        // A label that wrote and shared entries before it was assigned
        // writes the next to a store of its own again, and holds anew the
        // store of the next it shares, apart from those it now holds.
        AnalyzedLabel third;
        third.Add(Contexts("third"), 5, LabelTime());
        AnalyzedLabel written;
        written.Add(Contexts("gone"), 0, LabelTime());
        written.AddShared(third, 0, 5, LabelTime());
        written.AssignAll(held);
        written.Add(Contexts("after"), 1, LabelTime());
        written.AddShared(third, 0, 5, LabelTime());
        EXPECT_EQ(written.GetStoreCount(), held.GetStoreCount() + 2);
        written.Tidy();
        EXPECT_STREQ(written.GetContexts(written.GetSize() - 2).Get(0), "after");
        EXPECT_TRUE(written.SharesContexts(written.GetSize() - 1, third, 0));
        written.AssignShared(written.GetSize() - 2, held, 0, 0);
        EXPECT_TRUE(SameEntriesSharing(written, held));
    }
    // Stores held elsewhere, or not all of them.
    AnalyzedLabel otherStores, fewerStores;
    otherStores.HoldStoresOf(second);
    fewerStores.AddSharedRun(source, 0, 1);
    for (AnalyzedLabel* label : {&otherStores, &fewerStores}) {
        const uint64_t size = label->GetSize();
        EXPECT_THROW(label->AddHeldRun(source, 0, 2), std::logic_error);
        EXPECT_EQ(label->GetSize(), size);
    }
    EXPECT_THROW(fewerStores.HoldStoresOf(source), std::logic_error);
}

}  // namespace nwsinger2
