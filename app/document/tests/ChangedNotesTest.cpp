#include "app/document/ChangedNotes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

// The record keeps up to its limit of distinct notes: a note changed many times (a drag
// sets its properties again and again) is one of them.
TEST(ChangedNotes, ANoteChangedManyTimesCountsOnceTowardsTheLimit) {
    juce::ValueTree tree = TrackOfNotes(80);
    ChangedNotes changes(tree);
    juce::ValueTree dragged = tree.getChild(3);
    for (int step = 0; step < 500; ++step) dragged.setProperty(ScoreIds::Clock, 1440 + step, nullptr);
    EXPECT_TRUE(changes.Any());
    EXPECT_TRUE(changes.Has(dragged));
    EXPECT_FALSE(changes.Has(tree.getChild(4)));
}

TEST(ChangedNotes, PastTheLimitOfDistinctNotesEveryNoteCountsAsChanged) {
    struct Case {
        int changedNotes;
        bool untouchedCounts;
    };
    const Case cases[] = {{1, false}, {64, false}, {65, true}};
    for (const Case& c : cases) {
        juce::ValueTree tree = TrackOfNotes(80);
        ChangedNotes changes(tree);
        for (int n = 0; n < c.changedNotes; ++n)
            for (int again = 0; again < 3; ++again)
                tree.getChild(n).setProperty(ScoreIds::Clock, 7 * n + again, nullptr);
        EXPECT_TRUE(changes.Has(tree.getChild(0))) << c.changedNotes;
        EXPECT_EQ(changes.Has(tree.getChild(79)), c.untouchedCounts) << c.changedNotes;
        changes.Clear();
        EXPECT_FALSE(changes.Any());
        EXPECT_FALSE(changes.Has(tree.getChild(0))) << c.changedNotes;
    }
}

// A change to what a note holds is a change of that note, a part taken out too (by then
// the part has no parent to lead back to the note).
TEST(ChangedNotes, AChangeInsideANoteCountsAsThatNote) {
    enum class Inside { Added, Changed, Removed };
    for (const Inside inside : {Inside::Added, Inside::Changed, Inside::Removed}) {
        juce::ValueTree tree = TrackOfNotes(8);
        juce::ValueTree note = tree.getChild(5);
        juce::ValueTree part("Part");
        note.appendChild(part, nullptr);
        ChangedNotes changes(tree);
        if (inside == Inside::Added) note.appendChild(juce::ValueTree("Part"), nullptr);
        if (inside == Inside::Changed) part.setProperty(ScoreIds::Clock, 12, nullptr);
        if (inside == Inside::Removed) note.removeChild(part, nullptr);
        EXPECT_TRUE(changes.Has(note)) << static_cast<int>(inside);
        EXPECT_FALSE(changes.Has(tree.getChild(4))) << static_cast<int>(inside);
    }
}

// What the bounds promise, counted note by note: the same note at the same index (or as
// far from the end) as at the last Clear, and not changed since.
TEST(ChangedNotes, TheUnchangedStartAndEndAreThoseANoteByNoteComparisonFinds) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        juce::ValueTree tree = TrackOfNotes(40);
        ChangedNotes changes(tree);
        for (int round = 0; round < 60; ++round) {
            std::vector<juce::ValueTree> before;
            for (int n = 0; n < tree.getNumChildren(); ++n) before.push_back(tree.getChild(n));
            changes.Clear();
            const int steps = 1 + static_cast<int>(random() % 4);
            for (int step = 0; step < steps; ++step) {
                const int count = tree.getNumChildren();
                const int at = count == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(count));
                switch (count == 0 ? 0 : random() % 5) {
                    case 0: tree.addChild(juce::ValueTree("Note"), at, nullptr); break;
                    case 1: tree.removeChild(at, nullptr); break;
                    case 2:
                        tree.moveChild(at, static_cast<int>(random() % static_cast<unsigned>(count)), nullptr);
                        break;
                    case 3: tree.getChild(at).setProperty(ScoreIds::Clock, static_cast<int>(random()), nullptr); break;
                    default: tree.getChild(at).appendChild(juce::ValueTree("Part"), nullptr); break;
                }
            }
            const size_t count = static_cast<size_t>(tree.getNumChildren());
            const auto same = [&](size_t now, size_t then) {
                return then < before.size() && tree.getChild(static_cast<int>(now)) == before[then] &&
                       !changes.Has(before[then]);
            };
            size_t start = 0;
            while (start < count && same(start, start)) ++start;
            size_t end = 0;
            while (end < count && end < before.size() && same(count - 1 - end, before.size() - 1 - end)) ++end;
            // The bounds may be short of what the comparison finds (a note moved back to
            // where it stood), never past it.
            const ChangedNotes::SameEnds ends = changes.SameAtEnds();
            EXPECT_LE(ends.start, start) << seed << " " << round;
            EXPECT_LE(ends.end, end) << seed << " " << round;
            if (steps == 1) {
                EXPECT_EQ(ends.start, start) << seed << " " << round;
                EXPECT_EQ(ends.end, end) << seed << " " << round;
            }
        }
    }
}

}  // namespace cantelo
