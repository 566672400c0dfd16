#include "app/document/NoteEndOrder.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {

juce::ValueTree EndOrderNote(int clock, int duration) {
    juce::ValueTree note("Note");
    note.setProperty(ScoreIds::Clock, clock, nullptr);
    note.setProperty(ScoreIds::Duration, duration, nullptr);
    return note;
}

bool EndsRiseNoteByNote(const juce::ValueTree& tree) {
    for (int n = 1; n < tree.getNumChildren(); ++n) {
        const auto end = [&tree](int i) {
            const juce::ValueTree note = tree.getChild(i);
            return static_cast<int>(note[ScoreIds::Clock]) + static_cast<int>(note[ScoreIds::Duration]);
        };
        if (end(n) < end(n - 1)) return false;
    }
    return true;
}

}  // namespace

// Random adds, removals, moves and changes of Clock, Duration and other properties, a
// few or many between two asks (many go past what is followed note by note), and now
// and then the tree pointed elsewhere: every answer is the note-by-note one.
TEST(NoteEndOrder, TheAnswerAfterAnyRunOfChangesIsWhatANoteByNoteComparisonFinds) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        juce::ValueTree tree("NoteTrack");
        for (int n = 0; n < 30; ++n) tree.appendChild(EndOrderNote(480 * n, 480), nullptr);
        NoteEndOrder order(tree);
        int rises = 0;
        for (int round = 0; round < 300; ++round) {
            const int steps = round % 10 == 9 ? 40 : 1 + static_cast<int>(random() % 3);
            for (int step = 0; step < steps; ++step) {
                const int count = tree.getNumChildren();
                const int at = count == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(count));
                // Now and then a small move of an end, so that the notes leave their order and
                // come back into it.
                const int nudge = random() % 4 == 0 ? static_cast<int>(random() % 5) * 120 - 240 : 0;
                switch (count < 2 ? 0 : random() % 8) {
                    case 0: tree.addChild(EndOrderNote(480 * at + nudge, 480), at, nullptr); break;
                    case 1: tree.removeChild(at, nullptr); break;
                    case 2:
                        if (random() % 3 != 0) break;
                        tree.moveChild(at, static_cast<int>(random() % static_cast<unsigned>(count)), nullptr);
                        break;
                    case 3: tree.getChild(at).setProperty(ScoreIds::Clock, 480 * at + nudge, nullptr); break;
                    case 4: tree.getChild(at).setProperty(ScoreIds::Duration, 480 + nudge, nullptr); break;
                    case 5: tree.getChild(at).setProperty(ScoreIds::Lyric, "la", nullptr); break;
                    case 6: tree.getChild(at).appendChild(EndOrderNote(0, 1), nullptr); break;
                    default: tree.appendChild(EndOrderNote(480 * count + nudge, 480), nullptr); break;
                }
            }
            if (round % 25 == 12) {
                // Every note put back in order, one property after another.
                for (int n = 0; n < tree.getNumChildren(); ++n) {
                    tree.getChild(n).setProperty(ScoreIds::Clock, 480 * n, nullptr);
                    tree.getChild(n).setProperty(ScoreIds::Duration, 480, nullptr);
                }
            }
            if (round % 50 == 49) {
                juce::ValueTree other("NoteTrack");
                for (int n = 0; n < 10; ++n) other.appendChild(EndOrderNote(240 * n, 480 - 40 * (n % 2)), nullptr);
                tree = other;
            }
            const bool expected = EndsRiseNoteByNote(tree);
            rises += expected ? 1 : 0;
            ASSERT_EQ(order.EndsRise(), expected) << seed << " " << round;
        }
        // Both answers were asked for often.
        EXPECT_GT(rises, 30) << seed;
        EXPECT_LT(rises, 270) << seed;
    }
}

// A note put in among others, or whose Duration changes there, is compared with the
// notes on both sides of it, wherever it stands: the answer follows from the one pair
// each change can break.
TEST(NoteEndOrder, AChangeInTheMiddleIsComparedWithItsNeighbours) {
    constexpr int kNotes = 12;
    struct Case {
        const char* what;
        bool added;  // else the Duration of note `at` changes
        int at;
        int clock;
        int duration;
        bool rise;
    } cases[] = {
        {"a note added that fits", true, 5, 480 * 5 - 240, 480, true},
        {"a note added that ends before the one before it", true, 5, 480 * 4 + 10, 100, false},
        {"a note added that ends after the one after it", true, 5, 480 * 5 - 240, 1500, false},
        {"a note added second that ends before the first", true, 1, 10, 100, false},
        {"a note added next to last that ends after the last", true, kNotes - 1, 480 * (kNotes - 1), 1500, false},
        {"a longer note that still ends before the next", false, 6, 480 * 6, 479, true},
        {"a note made to end after the next", false, 6, 480 * 6, 1000, false},
        {"a note made to end before the one before it", false, 6, 480 * 6, -100, false},
        {"the first note made to end after the second", false, 0, 0, 1000, false},
        {"the last note made to end before the one before it", false, kNotes - 1, 480 * (kNotes - 1), -100, false},
    };
    for (const auto& c : cases) {
        juce::ValueTree tree("NoteTrack");
        for (int n = 0; n < kNotes; ++n) tree.appendChild(EndOrderNote(480 * n, 480), nullptr);
        NoteEndOrder order(tree);
        ASSERT_TRUE(order.EndsRise()) << c.what;
        if (c.added)
            tree.addChild(EndOrderNote(c.clock, c.duration), c.at, nullptr);
        else
            tree.getChild(c.at).setProperty(ScoreIds::Duration, c.duration, nullptr);
        EXPECT_EQ(EndsRiseNoteByNote(tree), c.rise) << c.what << ": the case itself";
        EXPECT_EQ(order.EndsRise(), c.rise) << c.what;
    }
}

// A Clock or Duration that no int holds (a tree put in directly may hold one) gives no
// end the track's readers agree on, so the ends are not said to rise next to it, whether
// the order is worked out whole or follows the change; a double an int holds is read as
// any number.
TEST(NoteEndOrder, ANumberNoIntHoldsKeepsTheEndsFromBeingSaidToRise) {
    constexpr int kNotes = 6;
    const double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    const double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int at;
        const juce::Identifier* property;
        double value;
        bool rise;
    } cases[] = {
        {"a Duration beyond the int range", 0, &ScoreIds::Duration, 1.0e12, false},
        {"a Duration just beyond the int range", 0, &ScoreIds::Duration, 2147483648.0, false},
        {"an infinite Duration", 0, &ScoreIds::Duration, kInfinity, false},
        {"a Duration that is no number", 0, &ScoreIds::Duration, kNoNumber, false},
        {"a Duration just below the int range", 0, &ScoreIds::Duration, -2147483649.0, false},
        {"a Duration beyond the int range in the middle", 2, &ScoreIds::Duration, 1.0e12, false},
        {"a Clock that is no number", 0, &ScoreIds::Clock, kNoNumber, false},
        {"a Clock beyond the int range on the last note", kNotes - 1, &ScoreIds::Clock, 1.0e12, false},
        {"a Duration of a double an int holds", 2, &ScoreIds::Duration, 480.5, true},
        {"the greatest Duration an int holds, as a double, on the last note", kNotes - 1, &ScoreIds::Duration,
         2147483647.0, true},
        {"the least Clock an int holds, as a double, on the first note", 0, &ScoreIds::Clock, -2147483648.0, true},
    };
    for (const auto& c : cases) {
        for (const bool followed : {false, true}) {
            juce::ValueTree tree("NoteTrack");
            for (int n = 0; n < kNotes; ++n) tree.appendChild(EndOrderNote(480 * n, 480), nullptr);
            NoteEndOrder order(tree);
            if (followed) ASSERT_TRUE(order.EndsRise()) << c.what;
            tree.getChild(c.at).setProperty(*c.property, c.value, nullptr);
            EXPECT_EQ(order.EndsRise(), c.rise) << c.what << (followed ? ", followed" : ", worked out whole");
        }
    }
}

}  // namespace cantelo
