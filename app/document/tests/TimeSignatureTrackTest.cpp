/*
 * Checks that a TimeSignatureTrack keeps its events on measure starts and answers questions about
 * measures. An edit renumbers nothing: an event keeps its measure number, and its clock is worked
 * out again from the signatures before it. SetSignatures writes a starting state directly to the
 * tree, an operation or question runs on the track, and SignaturesOf reads the result back for
 * comparison. The last tests look into EditBuffer, which lists the stored events with their
 * measures. A quarter note is 960 clocks, so 4/4 lasts 3840, and 3/4 and 6/8 last 2880.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

struct Signature {
    int clock;
    int beats;
    int beatType;

    bool operator==(const Signature& other) const {
        return clock == other.clock && beats == other.beats && beatType == other.beatType;
    }
};

// Lets a failed check print 3/4@3840 instead of raw bytes.
std::ostream& operator<<(std::ostream& stream, const Signature& s) {
    return stream << s.beats << "/" << s.beatType << "@" << s.clock;
}

// The order must match the fields of Signature. A property the event lacks reads as 0.
Signature MakeSignature(const juce::ValueTree& event) {
    return {event[ScoreIds::Clock], event[ScoreIds::Beats], event[ScoreIds::BeatType]};
}

std::vector<Signature> SignaturesOf(const TimeSignatureTrack& track) {
    std::vector<Signature> signatures;
    for (const auto& event : track.tree) signatures.push_back(MakeSignature(event));
    return signatures;
}

// A track holding exactly these time signatures, written as the track would store them.
void SetSignatures(TimeSignatureTrack& track, const std::vector<Signature>& signatures) {
    // Goes past Add and its checks, so a test can also store a signature such as 4/0 or a first
    // event off clock 0.
    track.tree.removeAllChildren(nullptr);
    for (const auto& s : signatures)
        track.tree.appendChild(TimeSignatureTrack::MakeEvent(s.clock, s.beats, s.beatType), nullptr);
}

}  // namespace

TEST(TimeSignatureTrack, StartsAndClearsToFourFourAtZero) {
    TimeSignatureTrack track;
    EXPECT_EQ(SignaturesOf(track), (std::vector<Signature>{{0, 4, 4}}));
    track.Add(TimeSignatureTrack::MakeEvent(3840, 3, 4), nullptr);
    track.Clear(nullptr);
    EXPECT_EQ(SignaturesOf(track), (std::vector<Signature>{{0, 4, 4}}));
}

// Each case runs one change on a prepared track. When the first 4/4 becomes 2/4, the 3/4 at 15360
// was in measure 15360 / 3840 = 4, so it moves to 4 * 1920 = 7680. When a 3/4 at 3840 is removed,
// the event at 6720 was in measure 2 and goes to 2 * 3840 = 7680.
TEST(TimeSignatureTrack, ChangesKeepTimeSignaturesOnTheirMeasures) {
    const struct {
        const char* what;
        std::vector<Signature> before;
        // Returns what the operation returned, and the loop below expects true in each case.
        std::function<bool(TimeSignatureTrack&)> change;
        std::vector<Signature> after;
    } cases[] = {
        {"an add snaps to the start of its measure",
         {{0, 4, 4}},
         [](auto& t) { return t.Add(TimeSignatureTrack::MakeEvent(5000, 3, 4), nullptr); },
         {{0, 4, 4}, {3840, 3, 4}}},
        {"replacing the first moves later ones with their measure",
         {{0, 4, 4}, {15360, 3, 4}},
         [](auto& t) { return t.Replace(0, TimeSignatureTrack::MakeEvent(0, 2, 4), nullptr); },
         {{0, 2, 4}, {7680, 3, 4}}},
        {"an add into a measure with a time signature replaces it",
         {{0, 4, 4}, {3840, 3, 4}},
         [](auto& t) { return t.Add(TimeSignatureTrack::MakeEvent(4000, 6, 8), nullptr); },
         {{0, 4, 4}, {3840, 6, 8}}},
        {"an add at clock 0 replaces the first",
         {{0, 4, 4}, {3840, 3, 4}},
         [](auto& t) { return t.Add(TimeSignatureTrack::MakeEvent(0, 2, 2), nullptr); },
         {{0, 2, 2}, {3840, 3, 4}}},
        {"removing the first restores 4/4 and keeps measures",
         {{0, 3, 4}, {5760, 2, 4}},
         [](auto& t) { return t.Remove(0, nullptr); },
         {{0, 4, 4}, {7680, 2, 4}}},
        {"removing a later one",
         {{0, 4, 4}, {3840, 3, 4}, {6720, 2, 4}},
         [](auto& t) { return t.Remove(1, nullptr); },
         {{0, 4, 4}, {7680, 2, 4}}},
        {"replace many in the given order",
         {{0, 4, 4}, {3840, 3, 4}},
         [](auto& t) {
             // Indices and events pair up by position: index 1 gets 5/8 and index 0 gets 3/4. The
             // 5/8 belongs to measure 1, which starts at 2880 once the first measure is in 3/4,
             // whatever clock it was given.
             return t.ReplaceMany(
                 {1, 0}, {TimeSignatureTrack::MakeEvent(3840, 5, 8), TimeSignatureTrack::MakeEvent(0, 3, 4)}, nullptr);
         },
         {{0, 3, 4}, {2880, 5, 8}}},
        {"a loaded event that is not valid is dropped by the next change",
         {{0, 4, 4}, {3840, 0, 4}},
         [](auto& t) { return t.Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr); },
         {{0, 4, 4}, {7680, 3, 4}}},
        {"a first event off clock 0 moves to clock 0 with the measures after it",
         {{960, 3, 4}},
         [](auto& t) { return t.Add(TimeSignatureTrack::MakeEvent(7680, 2, 4), nullptr); },
         {{0, 3, 4}, {5760, 2, 4}}},
        {"only invalid events give way to 4/4 at clock 0",
         {{0, 3, 0}},
         [](auto& t) { return t.Add(TimeSignatureTrack::MakeEvent(3840, 2, 4), nullptr); },
         {{0, 4, 4}, {3840, 2, 4}}},
    };
    for (const auto& c : cases) {
        TimeSignatureTrack track;
        // A new track already holds 4/4 at 0, so the starting state has to replace it.
        SetSignatures(track, c.before);
        EXPECT_TRUE(c.change(track)) << c.what;
        EXPECT_EQ(SignaturesOf(track), c.after) << c.what;
        EXPECT_TRUE(track.modified) << c.what;
    }
}

TEST(TimeSignatureTrack, RefusesSignaturesTheMeasureArithmeticCannotUse) {
    // The beat type has to be a power of two up to 32, so 3 and 64 fail. The beat count has to be
    // positive and has an upper limit too: 99 passes below, 600000 does not.
    const Signature refused[] = {{0, 0, 4}, {0, -3, 4}, {0, 4, 0}, {0, 4, 3}, {0, 4, 64}, {0, 4, -4}, {0, 600000, 4}};
    for (const auto& s : refused) {
        TimeSignatureTrack track;
        const auto event = TimeSignatureTrack::MakeEvent(3840, s.beats, s.beatType);
        EXPECT_FALSE(track.IsValidEvent(event)) << s;
        EXPECT_FALSE(track.Add(event, nullptr)) << s;
        // Replace has to refuse as Add does, or a signature could get in by replacing the first
        // event.
        EXPECT_FALSE(track.Replace(0, event, nullptr)) << s;
        EXPECT_EQ(SignaturesOf(track), (std::vector<Signature>{{0, 4, 4}})) << s;
    }
    TimeSignatureTrack track;
    for (int beatType : {1, 2, 4, 8, 16, 32})
        EXPECT_TRUE(track.IsValidEvent(TimeSignatureTrack::MakeEvent(0, 99, beatType)));
}

TEST(TimeSignatureTrack, RefusedChangesStoreNothing) {
    TimeSignatureTrack track;
    SetSignatures(track, {{0, 4, 4}, {3840, 3, 4}});
    // A deep copy is needed, since a plain copy of the handle would change along with the track.
    const auto before = track.tree.createCopy();
    // Two events are stored, so index 2 is the first one out of range.
    EXPECT_FALSE(track.Remove(2, nullptr));
    EXPECT_FALSE(track.Remove(-1, nullptr));
    EXPECT_FALSE(track.Replace(2, TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr));
    // Two indices with a single event do not pair up, so the whole call is refused.
    EXPECT_FALSE(track.ReplaceMany({0, 1}, {TimeSignatureTrack::MakeEvent(0, 3, 4)}, nullptr));
    // The first replacement is valid and the second has no properties. Nothing may be stored, not
    // even the valid one, so checking has to come before writing.
    EXPECT_FALSE(track.ReplaceMany({0, 1}, {TimeSignatureTrack::MakeEvent(0, 3, 4), juce::ValueTree("Time")}, nullptr));
    EXPECT_TRUE(IdenticalTrees(track.tree, before));
}

TEST(TimeSignatureTrack, MeasureArithmeticAcrossSeveralSignatures) {
    TimeSignatureTrack track;
    // Measures 0-1 in 4/4, 2-3 in 3/4, then 6/8 from measure 4.
    SetSignatures(track, {{0, 4, 4}, {7680, 3, 4}, {13440, 6, 8}});
    // Clock 9120 is 1440 into a 2880 clock measure that starts at 7680, so it gives 2.5. Clocks
    // before zero give negative positions.
    const struct {
        int clock;
        double position;
    } positions[] = {{0, 0.0},     {1920, 0.5},  {3840, 1.0},  {7680, 2.0},  {9120, 2.5},
                     {10560, 3.0}, {13440, 4.0}, {14880, 4.5}, {19200, 6.0}, {-3840, -1.0}};
    for (const auto& p : positions) EXPECT_DOUBLE_EQ(track.GetMeasurePosition(p.clock), p.position) << p.clock;

    // Measure 10 is six 6/8 measures after measure 4: 13440 + 6 * 2880 = 30720. Unlike positions,
    // starts do not go below 0.
    const struct {
        int measure;
        int start;
    } starts[] = {{-1, 0}, {0, 0}, {1, 3840}, {2, 7680}, {3, 10560}, {4, 13440}, {5, 16320}, {10, 30720}};
    for (const auto& s : starts) EXPECT_EQ(track.GetMeasureStartClock(s.measure), s.start) << s.measure;

    // Clock 7679 still has the old length: a signature takes effect exactly at its own clock.
    const struct {
        int clock;
        int length;
    } lengths[] = {{0, 3840}, {7679, 3840}, {7680, 2880}, {13440, 2880}, {-1, 3840}};
    for (const auto& l : lengths) EXPECT_EQ(track.GetMeasureLengthAt(l.clock), l.length) << l.clock;
}

TEST(TimeSignatureTrack, MeasureQuestionsOnEmptyAndSingleTracks) {
    TimeSignatureTrack track;
    EXPECT_DOUBLE_EQ(track.GetMeasurePosition(1920), 0.5);
    EXPECT_DOUBLE_EQ(track.GetMeasurePosition(3840), 1.0);
    SetSignatures(track, {{0, 6, 8}});
    EXPECT_EQ(track.GetMeasureLengthAt(5000), 2880);
    track.tree.removeAllChildren(nullptr);
    // Zero is not a default the track would give, so the 4/4 read below must have been written by
    // the call.
    int beats = 0;
    int beatType = 0;
    track.GetTimeSignatureAt(960, beats, beatType);
    EXPECT_EQ(beats, 4);
    EXPECT_EQ(beatType, 4);
    // An empty track still names 4/4 as its signature, yet position and measure start both answer
    // 0 for it.
    EXPECT_DOUBLE_EQ(track.GetMeasurePosition(960), 0.0);
    EXPECT_EQ(track.GetMeasureStartClock(3), 0);
}

TEST(TimeSignatureTrack, ArithmeticSurvivesASignatureSetBehindItsBack) {
    TimeSignatureTrack track;
    SetSignatures(track, {{0, 4, 0}, {3840, 0, 4}});
    // A beat type of 0 allows no length, and -1 says so; callers must not use it as a number of
    // clocks.
    EXPECT_EQ(track.GetMeasureLengthAt(0), -1);
    // Position and start still agree with each other, both counting 3840 clocks to a measure.
    EXPECT_DOUBLE_EQ(track.GetMeasurePosition(7680), 2.0);
    EXPECT_EQ(track.GetMeasureStartClock(2), 7680);
}

TEST(TimeSignatureTrack, EditsInOneTransactionUndoToAnIdenticalTreeAndRedo) {
    TimeSignatureTrack track;
    SetSignatures(track, {{0, 4, 4}, {7680, 3, 4}});
    const auto before = track.tree.createCopy();
    juce::UndoManager undo;
    undo.beginNewTransaction();
    ASSERT_TRUE(track.Replace(0, TimeSignatureTrack::MakeEvent(0, 2, 4), &undo));
    // The 3/4 moved to 3840 with the replacement. Clock 20000 is five whole 3/4 measures after it,
    // so the 7/8 lands in measure 7, at 18240.
    ASSERT_TRUE(track.Add(TimeSignatureTrack::MakeEvent(20000, 7, 8), &undo));
    // With the 3/4 gone, measure 7 counts in 2/4 and the 7/8 moves to 7 * 1920 = 13440.
    ASSERT_TRUE(track.Remove(1, &undo));
    const auto after = track.tree.createCopy();
    // The three edits share one transaction, so a single undo has to take back them and the moves
    // they caused.
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(IdenticalTrees(track.tree, before));
    ASSERT_TRUE(undo.redo());
    EXPECT_TRUE(IdenticalTrees(track.tree, after));
}

TEST(TimeSignatureTrack, EditBufferNumbersMeasuresFromTheFirstValidSignature) {
    TimeSignatureTrack track;
    SetSignatures(track, {{3840, 3, 4}, {9600, 2, 4}, {1000, 5, 3}});
    // Entries follow the order of the tree, so the invalid 5/3 comes last although its clock is
    // the lowest.
    const TimeSignatureTrack::EditBuffer buffer(track);
    const auto& entries = buffer.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Measure 0 starts at the first valid event, here at 3840. The next lies (9600 - 3840) / 2880
    // = 2 measures on.
    EXPECT_EQ(entries[0].measure, 0);
    EXPECT_EQ(entries[0].measureLength, 2880);
    EXPECT_EQ(entries[1].measure, 2);
    EXPECT_TRUE(entries[2].removed);
    EXPECT_EQ(entries[2].priority, -1);
}

TEST(TimeSignatureTrack, EditBufferPutsFourFourFirstWhenNoSignatureIsValid) {
    TimeSignatureTrack track;
    SetSignatures(track, {{0, 5, 3}});
    const TimeSignatureTrack::EditBuffer buffer(track);
    const auto& entries = buffer.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    // The 4/4 was put in by the buffer, so it has a new event but no stored one behind it. The 5/3
    // keeps its own entry, marked as removed.
    EXPECT_FALSE(entries[0].storedEvent.isValid());
    EXPECT_EQ(MakeSignature(entries[0].newEvent), (Signature{0, 4, 4}));
    EXPECT_TRUE(entries[1].removed);
}

}  // namespace cantelo
