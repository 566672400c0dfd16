/*
 * Tests how a NoteTrack keeps its notes from overlapping and how its edits behave under refusal
 * and undo. Notes are written as spans of clock, duration and lyric, turned into trees by MakeNote
 * and read back by SpansOf, so a whole track can be compared at once. Tests that need placed notes
 * fill the track through Add. Those that need overlaps or an unset modified flag append to the
 * tree directly, which bypasses the track's rules.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

// Lets gtest print spans when a comparison fails. It stands outside the unnamed namespace because
// the lookup gtest relies on would not find it in there.
std::ostream& operator<<(std::ostream& stream, const NoteSpan& span) {
    return stream << "(" << span.clock << ", " << span.duration << ", " << span.lyric << ")";
}

namespace {

// One call to Add: the notes before it, the note added and the whole track expected after it. The
// spans in before must not overlap and must be in order, since they are themselves placed through
// Add.
struct PlacementCase {
    const char* what;
    std::vector<NoteSpan> before;
    NoteSpan added;
    std::vector<NoteSpan> after;
};

// The added note always keeps its full span and the others give way. One that starts earlier is
// cut at the new clock and loses whatever lay beyond. One wholly covered is removed. One that
// starts at or after the new clock and ends later keeps its end but starts where the new note
// stops. With 1200 to 1800 added among many, c at 960 shrinks to 240, and d, from 1440 to 1920,
// becomes 1800 with a length of 120.
const PlacementCase kPlacementCases[] = {
    {"first note of an empty track is appended", {}, {0, 480, "n"}, {{0, 480, "n"}}},
    {"overlap of the last part shortens the earlier note",
     {{0, 960, "a"}},
     {480, 960, "n"},
     {{0, 480, "a"}, {480, 960, "n"}}},
    {"a note inside a longer one cuts it and drops its rest",
     {{0, 1920, "a"}},
     {480, 480, "n"},
     {{0, 480, "a"}, {480, 480, "n"}}},
    {"contained notes are removed", {{480, 240, "a"}, {960, 240, "b"}}, {0, 1920, "n"}, {{0, 1920, "n"}}},
    {"a note starting inside and ending after moves to the end",
     {{480, 960, "a"}},
     {0, 960, "n"},
     {{0, 960, "n"}, {960, 480, "a"}}},
    {"equal clock with a longer note moves it to the new end",
     {{0, 1920, "a"}},
     {0, 480, "n"},
     {{0, 480, "n"}, {480, 1440, "a"}}},
    {"equal clock and length replaces the note", {{0, 480, "a"}}, {0, 480, "n"}, {{0, 480, "n"}}},
    {"a note at the end of the last one is appended",
     {{0, 480, "a"}},
     {480, 480, "n"},
     {{0, 480, "a"}, {480, 480, "n"}}},
    {"a note after a gap is appended", {{0, 480, "a"}}, {960, 480, "n"}, {{0, 480, "a"}, {960, 480, "n"}}},
    {"a note filling a gap touches nothing",
     {{0, 480, "a"}, {960, 480, "b"}},
     {480, 480, "n"},
     {{0, 480, "a"}, {480, 480, "n"}, {960, 480, "b"}}},
    {"a note over two neighbours cuts one and moves the other",
     {{0, 480, "a"}, {960, 480, "b"}},
     {240, 960, "n"},
     {{0, 240, "a"}, {240, 960, "n"}, {1200, 240, "b"}}},
    {"a note over three removes the middle one",
     {{0, 480, "a"}, {480, 480, "b"}, {960, 480, "c"}},
     {240, 960, "n"},
     {{0, 240, "a"}, {240, 960, "n"}, {1200, 240, "c"}}},
    {"a note among many cuts and moves only its neighbours",
     {{0, 480, "a"}, {480, 480, "b"}, {960, 480, "c"}, {1440, 480, "d"}, {1920, 480, "e"}, {2400, 480, "f"}},
     {1200, 600, "n"},
     {{0, 480, "a"}, {480, 480, "b"}, {960, 240, "c"}, {1200, 600, "n"}, {1800, 120, "d"}, {1920, 480, "e"},
      {2400, 480, "f"}}},
    {"a note in a gap among many goes between its neighbours",
     {{0, 480, "a"}, {480, 480, "b"}, {1920, 480, "c"}, {2400, 480, "d"}, {2880, 480, "e"}},
     {960, 480, "n"},
     {{0, 480, "a"}, {480, 480, "b"}, {960, 480, "n"}, {1920, 480, "c"}, {2400, 480, "d"}, {2880, 480, "e"}}},
    {"a note before the first is inserted at the front",
     {{960, 480, "a"}},
     {0, 480, "n"},
     {{0, 480, "n"}, {960, 480, "a"}}},
};

void Fill(NoteTrack& track, const std::vector<NoteSpan>& spans) {
    // A failed assertion here returns from this helper only, not from the test that called it.
    for (const auto& span : spans) ASSERT_TRUE(track.Add(MakeNote(span), nullptr));
}

}  // namespace

TEST(NoteTrack, AddResolvesOverlapsAsTabled) {
    for (const auto& c : kPlacementCases) {
        NoteTrack track;
        Fill(track, c.before);
        // Confirms the starting state, so that a row whose notes already disturbed each other is
        // not mistaken for a fault in the Add under test.
        ASSERT_EQ(SpansOf(track.tree), c.before) << c.what;
        EXPECT_TRUE(track.Add(MakeNote(c.added), nullptr)) << c.what;
        EXPECT_EQ(SpansOf(track.tree), c.after) << c.what;
    }
}

TEST(NoteTrack, MakeEventSetsPropertiesInOrderAndOnlyTrueFlags) {
    // The clock -5 is raised to 0. Note number 61 is split into octave 5 and step 1, as 5 * 12 + 1
    // = 61. Syllabic 2 puts a hyphen before the lyric, and slur 1 gives SlurStart alone.
    const auto note = NoteTrack::MakeEvent(-5, 480, "la", 61, 1, 2, true, false, true, 3, false);
    const char* expected[] = {"Clock",    "Duration", "PitchStep", "PitchOctave",  "Lyric",
                              "Syllabic", "Accent",   "Breath",    "NoteLanguage", "SlurStart"};
    // The two flags passed as false leave no property behind, so a reader has to take a missing
    // flag as false.
    ASSERT_EQ(note.getNumProperties(), 10);
    for (int i = 0; i < note.getNumProperties(); ++i) EXPECT_EQ(note.getPropertyName(i).toString(), expected[i]);
    EXPECT_EQ(static_cast<int>(note[ScoreIds::Clock]), 0);
    EXPECT_EQ(static_cast<int>(note[ScoreIds::PitchStep]), 1);
    EXPECT_EQ(static_cast<int>(note[ScoreIds::PitchOctave]), 5);
    EXPECT_EQ(note[ScoreIds::Lyric].toString(), "-la");
}

TEST(NoteTrack, MakeEventMarksContinuingSyllablesOnly) {
    const struct {
        int syllabic;
        const char* lyric;
    } cases[] = {{0, "-ka"}, {1, "ka"}, {2, "-ka"}, {3, "ka"}};
    for (const auto& c : cases) {
        const auto note = NoteTrack::MakeEvent(0, 480, "ka", 60, 0, c.syllabic, false, false, false, 1, false);
        EXPECT_EQ(note[ScoreIds::Lyric].toString(), c.lyric) << c.syllabic;
    }
}

TEST(NoteTrack, RefusedAddsStillMarkTheTrackModified) {
    auto withoutLyric = MakeNote({0, 480, "a"});
    withoutLyric.removeProperty(ScoreIds::Lyric, nullptr);
    auto asDouble = MakeNote({0, 480, "a"});
    asDouble.setProperty(ScoreIds::Clock, 0.0, nullptr);
    // Four separate grounds for refusal: no length, a missing property, a Clock stored as a double
    // although its value is a whole number, and the wrong event type.
    const juce::ValueTree refused[] = {MakeNote({0, 0, "a"}), withoutLyric, asDouble, juce::ValueTree("Dynamics")};
    for (const auto& event : refused) {
        NoteTrack track;
        EXPECT_FALSE(track.Add(event, nullptr));
        // The flag is set even though nothing was added, so a true value does not prove that the
        // notes changed.
        EXPECT_TRUE(track.modified);
        EXPECT_EQ(track.GetNumEvents(), 0);
    }
}

TEST(NoteTrack, ReplaceAlwaysRefuses) {
    NoteTrack track;
    track.Add(MakeNote({0, 480, "a"}), nullptr);
    // The index exists and the event is valid, yet the call is refused. Notes are replaced through
    // ReplaceMany, even a single one.
    EXPECT_FALSE(track.Replace(0, MakeNote({0, 960, "b"}), nullptr));
    EXPECT_EQ(SpansOf(track.tree), (std::vector<NoteSpan>{{0, 480, "a"}}));
}

TEST(NoteTrack, ReplaceManyMovesANoteKeepingItsTreeObject) {
    NoteTrack track;
    Fill(track, {{0, 480, "a"}, {480, 480, "b"}, {960, 480, "c"}});
    const juce::ValueTree held = track.tree.getChild(0);
    ASSERT_TRUE(track.ReplaceMany({0}, {MakeNote({1440, 480, "a"})}, nullptr));
    EXPECT_EQ(SpansOf(track.tree), (std::vector<NoteSpan>{{480, 480, "b"}, {960, 480, "c"}, {1440, 480, "a"}}));
    // Comparing two ValueTrees asks whether they refer to the same object, not whether their
    // contents match. The moved note is the old object with new properties, so a reference held
    // elsewhere still follows it.
    EXPECT_EQ(track.tree.getChild(2), held);
}

TEST(NoteTrack, ReplaceManySwapsNeighboursWithoutTrimmingNotesStillToBePlaced) {
    NoteTrack track;
    Fill(track, {{0, 480, "a"}, {480, 480, "b"}});
    const juce::ValueTree a = track.tree.getChild(0);
    const juce::ValueTree b = track.tree.getChild(1);
    // Both notes must be out of the way before either is placed. If a went to 480 while b still
    // stood there, the rule for equal clock and length would remove b.
    ASSERT_TRUE(track.ReplaceMany({0, 1}, {MakeNote({480, 480, "a"}), MakeNote({0, 480, "b"})}, nullptr));
    EXPECT_EQ(SpansOf(track.tree), (std::vector<NoteSpan>{{0, 480, "b"}, {480, 480, "a"}}));
    EXPECT_EQ(track.tree.getChild(0), b);
    EXPECT_EQ(track.tree.getChild(1), a);
}

TEST(NoteTrack, ReplaceManyRefusalsChangeNothing) {
    const struct {
        const char* what;
        std::vector<int> indices;
        std::vector<juce::ValueTree> events;
    } cases[] = {
        {"index without a child", {0, 5}, {MakeNote({0, 240, "x"}), MakeNote({240, 240, "y"})}},
        {"negative index", {-1}, {MakeNote({0, 240, "x"})}},
        {"invalid event", {0, 1}, {MakeNote({0, 240, "x"}), MakeNote({240, 0, "y"})}},
        {"empty lists", {}, {}},
        {"unequal lists", {0, 1}, {MakeNote({0, 240, "x"})}},
    };
    for (const auto& c : cases) {
        NoteTrack track;
        Fill(track, {{0, 480, "a"}, {480, 480, "b"}});
        const auto before = track.tree.createCopy();
        EXPECT_FALSE(track.ReplaceMany(c.indices, c.events, nullptr)) << c.what;
        EXPECT_TRUE(IdenticalTrees(track.tree, before)) << c.what;
        EXPECT_TRUE(track.modified) << c.what;
    }
}

TEST(NoteTrack, EditsInOneTransactionUndoToAnIdenticalTreeAndRedo) {
    NoteTrack track;
    Fill(track, {{0, 480, "a"}, {480, 480, "b"}, {960, 480, "c"}, {1920, 960, "d"}});
    // Set before the copy is taken. The Add below removes this note, so undo has to bring it back
    // with its phoneme.
    track.SetPhoneme(1, "b,a");
    juce::UndoManager undo;
    const auto before = track.tree.createCopy();

    undo.beginNewTransaction("Change Note");
    // The new note spans 240 to 1200: a is cut to 240, b is removed, and c moves to 1200 with 240
    // left.
    ASSERT_TRUE(track.Add(MakeNote({240, 960, "n"}), &undo));
    // Index 2 is now c, which goes to 0 and takes the lyric "moved". Note a goes to 2400, inside
    // d, so d is cut from 960 to 480 and its rest is dropped.
    ASSERT_TRUE(track.ReplaceMany({0, 2}, {MakeNote({2400, 240, "a"}), MakeNote({0, 120, "moved"})}, &undo));
    ASSERT_TRUE(track.Remove(1, &undo));
    ASSERT_TRUE(track.Add(MakeNote({3000, 480, "e"}), &undo));
    const auto after = track.tree.createCopy();
    // Without a real difference between the two states, the undo check below would prove nothing.
    ASSERT_FALSE(IdenticalTrees(after, before));

    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(IdenticalTrees(track.tree, before)) << track.tree.toXmlString() << before.toXmlString();
    ASSERT_TRUE(undo.redo());
    EXPECT_TRUE(IdenticalTrees(track.tree, after));
}

TEST(NoteTrack, ClearRemovesEveryNoteUndoably) {
    NoteTrack track;
    // Appended to the tree itself so that the modified flag is still false when Clear runs. Clear
    // is then seen to leave it alone, unlike Add.
    track.tree.appendChild(MakeNote({0, 480, "a"}), nullptr);
    track.tree.appendChild(MakeNote({480, 480, "b"}), nullptr);
    juce::UndoManager undo;
    track.Clear(&undo);
    EXPECT_EQ(track.GetNumEvents(), 0);
    EXPECT_FALSE(track.modified);
    undo.undo();
    EXPECT_EQ(track.GetNumEvents(), 2);
}

TEST(NoteTrack, AnalysisSettersChangeTheOwnNoteOutsideUndoAndIgnoreBadIndices) {
    NoteTrack track;
    track.tree.appendChild(MakeNote({0, 480, "a"}), nullptr);
    // These setters take no undo manager and do not mark the track as modified, so analysis
    // results do not count as an edit of the song.
    track.SetAnalyzedNoteLanguage(0, 2);
    track.SetDefaultPhoneme(0, "a");
    track.SetPhoneme(0, "a|a");
    // Only index 0 exists. An index past the end or below zero is ignored and the note keeps its
    // phoneme.
    track.SetPhoneme(4, "x");
    track.SetPhoneme(-1, "x");
    const auto note = track.tree.getChild(0);
    EXPECT_EQ(static_cast<int>(note[ScoreIds::AnalyzedNoteLanguage]), 2);
    EXPECT_EQ(note[ScoreIds::DefaultPhoneme].toString(), "a");
    EXPECT_EQ(note[ScoreIds::Phoneme].toString(), "a|a");
    EXPECT_FALSE(track.modified);
}

}  // namespace cantelo

namespace cantelo {

// A loaded song may hold notes that overlap (a load appends them as they stand): a note
// replaced after them still cuts the long note that reaches into it, as the walk from the
// first note does, whether the overlap was there from the load or came from a change made
// after the track last placed a note in order.
TEST(NoteTrack, ReplaceManyInASongWithOverlapsCutsTheLongNoteThatReachesIntoTheNewNote) {
    for (const bool overlapsLater : {false, true}) {
        NoteTrack track;
        const std::vector<NoteSpan> loaded{{0, overlapsLater ? 480 : 4800, "a"}, {480, 480, "b"},
                                           {960, 480, "c"}, {1440, 480, "d"}};
        // Add would cut the long first note at 480, so the overlapping notes go straight into the
        // tree.
        for (const NoteSpan& span : loaded) track.tree.appendChild(MakeNote(span), nullptr);
        if (overlapsLater) {
            // Placed in order first, then the first note drawn out past the others.
            ASSERT_TRUE(track.ReplaceMany({2}, {MakeNote({960, 480, "c"})}, nullptr));
            // Changed through the tree and not through a track method, so the track cannot rely on
            // its notes still being in the order it last left them in.
            track.tree.getChild(0).setProperty(ScoreIds::Duration, 4800, nullptr);
        }
        // The first note reaches from 0 to 4800 and is cut to 1440. The new note goes right behind
        // it, ahead of the notes at 480 and 960, which stay as they are. Child order is therefore
        // not clock order in such a song.
        ASSERT_TRUE(track.ReplaceMany({3}, {MakeNote({1440, 480, "e"})}, nullptr));
        EXPECT_EQ(SpansOf(track.tree),
                  (std::vector<NoteSpan>{{0, 1440, "a"}, {1440, 480, "e"}, {480, 480, "b"}, {960, 480, "c"}}))
            << overlapsLater;
    }
}

}  // namespace cantelo
