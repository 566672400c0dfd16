#include "engine/labels/AnalyzedLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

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
        second.Add(first.GetSharedContexts(0), 4, LabelTime());
        EXPECT_EQ(&second.GetContexts(0), &first.GetContexts(0));
    }
    ASSERT_EQ(second.GetSize(), 1u);
    EXPECT_STREQ(second.GetContexts(0).Get(0), "ka");
    EXPECT_EQ(second.GetFlag(0), 4);
    EXPECT_THROW(second.Add(std::shared_ptr<const FixedLengthStringList>(), 0, LabelTime()), std::invalid_argument);
    EXPECT_EQ(second.GetSize(), 1u);
}

}  // namespace nwsinger2
