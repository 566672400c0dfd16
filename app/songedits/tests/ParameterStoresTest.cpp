/*
 * Checks that timing lists and parameter curves survive being packed into ValueTrees and unpacked
 * again, that curves convert between a tick grid and time frames, and that tree sizes add up for
 * undo. Both packed forms hold Data children in which a missing Index means "go on where the
 * previous child ended", so the children have to be read in order. Encoder output is checked
 * property by property and then by a round trip, while damaged or odd saved data is built by hand
 * with the two helpers below. Tests share constants and helpers but no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/document/TempoTrack.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songedits/UndoSizes.h"

namespace cantelo {

namespace ids = ParameterTreeIds;
using SongTrackCurves::kNone;
using SongTrackCurves::kNoUserValue;

namespace {

// Marks a point the user has not set. Stores are compared with EXPECT_EQ against it, so it has to
// be a value equal to itself, which NaN would not be.
constexpr double X = kNoUserValue;

// A void argument leaves its property out, which differs from storing a zero. The var's own type
// is kept as well, so passing 7 or 7.0 chooses between an int and a double Value, a difference the
// decoders act on.
juce::ValueTree Data(juce::var index, juce::var repeat, juce::var value) {
    juce::ValueTree data(ids::Data);
    if (!index.isVoid()) data.setProperty(ids::Index, index, nullptr);
    if (!repeat.isVoid()) data.setProperty(ids::Repeat, repeat, nullptr);
    if (!value.isVoid()) data.setProperty(ids::Value, value, nullptr);
    return data;
}

// Index is the start in the store, while the children's indices count from that start. The type
// name plays no part in decoding: the tests decode this one and "VibAmp" alike.
juce::ValueTree Segment(juce::var index, juce::var length, std::initializer_list<juce::ValueTree> children) {
    juce::ValueTree segment("LogF0");
    if (!index.isVoid()) segment.setProperty(ids::Index, index, nullptr);
    if (!length.isVoid()) segment.setProperty(ids::Length, length, nullptr);
    for (const auto& child : children) segment.appendChild(child, nullptr);
    return segment;
}

}  // namespace

TEST(TimingDifferences, WriteOnlyTheDifferingValuesAndRoundTrip) {
    // With defaults 1 2 3 4, the list 1 2.5 3.5 4 gives two children: 2.5 with Index 1, then 3.5
    // without one because it directly follows. In "two runs" the equal values at 1 and 2 break the
    // run, so 4.5 needs its own Index 3.
    const struct {
        const char* what;
        std::vector<double> current;
        std::vector<std::vector<juce::var>> children;  // index (void: none), value
    } cases[] = {
        {"equal lists: Length only", {1, 2, 3, 4}, {}},
        {"one run of two", {1, 2.5, 3.5, 4}, {{1, 2.5}, {juce::var(), 3.5}}},
        {"two runs", {0.5, 2, 3, 4.5}, {{0, 0.5}, {3, 4.5}}},
        {"all differ", {9, 8, 7, 6}, {{0, 9.0}, {juce::var(), 8.0}, {juce::var(), 7.0}, {juce::var(), 6.0}}},
    };
    const std::vector<double> defaults{1, 2, 3, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const juce::ValueTree tree = EncodeTimingDifferences(defaults, c.current);
        ASSERT_TRUE(tree.hasType(ids::Timing));
        EXPECT_EQ(static_cast<int>(tree[ids::Length]), 4);
        ASSERT_EQ(tree.getNumChildren(), static_cast<int>(c.children.size()));
        for (int i = 0; i < tree.getNumChildren(); ++i) {
            const juce::ValueTree child = tree.getChild(i);
            EXPECT_EQ(child.hasProperty(ids::Index), !c.children[static_cast<size_t>(i)][0].isVoid());
            if (child.hasProperty(ids::Index)) {
                EXPECT_EQ(child[ids::Index], c.children[static_cast<size_t>(i)][0]);
            }
            // Values must be written as doubles, or the decoder would skip them on the way back.
            EXPECT_TRUE(child[ids::Value].isDouble());
            EXPECT_EQ(static_cast<double>(child[ids::Value]),
                      static_cast<double>(c.children[static_cast<size_t>(i)][1]));
        }
        // The tree holds differences alone, so decoding needs the same defaults that were used for
        // encoding to fill in the rest.
        std::vector<double> decoded;
        DecodeTimingDifferences(tree, defaults, decoded);
        EXPECT_EQ(decoded, c.current);
    }
}

TEST(TimingDifferences, BuildNothingForListsThatDoNotPair) {
    EXPECT_FALSE(EncodeTimingDifferences({}, {}).isValid());
    EXPECT_FALSE(EncodeTimingDifferences({1, 2}, {1}).isValid());
}

TEST(TimingDifferences, DecodersSkipValuesNotStoredAsDoublesButAdvance) {
    juce::ValueTree tree(ids::Timing);
    tree.setProperty(ids::Length, 4, nullptr);
    tree.appendChild(Data(1, juce::var(), 7), nullptr);  // an int value: skipped
    tree.appendChild(Data(juce::var(), juce::var(), 8.0), nullptr);
    tree.appendChild(Data(juce::var(9.0), juce::var(), 9.0), nullptr);  // a double Index is not an index
    std::vector<double> decoded;
    // The position starts at 0. The int 7 is dropped and moves it to 1, 8.0 lands there, and 9.0
    // lands at 2 because its double Index is ignored. Elements 0 and 3 keep their defaults.
    DecodeTimingDifferences(tree, {1, 2, 3, 4}, decoded);
    // The first child's Index goes with its unusable value; the position still advances.
    EXPECT_EQ(decoded, (std::vector<double>{1, 8, 9, 4}));
}

// A Length of 3 against two values means the tree belongs to another list. Applying leaves the
// values alone, and decoding does not even clear the output, so the earlier 42 stays.
TEST(TimingDifferences, LengthThatDoesNotFitChangesNothing) {
    juce::ValueTree tree(ids::Timing);
    tree.setProperty(ids::Length, 3, nullptr);
    tree.appendChild(Data(0, juce::var(), 5.0), nullptr);
    std::vector<double> values{1, 2};
    ApplyTimingDifferences(tree, values);
    EXPECT_EQ(values, (std::vector<double>{1, 2}));
    std::vector<double> out{42};
    DecodeTimingDifferences(tree, {1, 2}, out);
    EXPECT_EQ(out, (std::vector<double>{42}));
    // The type counts, not just the number: 2.0 would match the list's size, yet a Length held as
    // a double reads as 0.
    tree.setProperty(ids::Length, 2.0, nullptr);
    EXPECT_EQ(GetTimingDifferenceLength(tree), 0);
}

// Indices -5 and 7 fall outside a list of two and are passed over one by one. They do not spoil
// the rest: the child with Index 1 still writes its 3.
TEST(TimingDifferences, IndicesOutsideTheListAreNotWritten) {
    juce::ValueTree tree(ids::Timing);
    tree.setProperty(ids::Length, 2, nullptr);
    tree.appendChild(Data(-5, juce::var(), 5.0), nullptr);
    tree.appendChild(Data(7, juce::var(), 6.0), nullptr);
    tree.appendChild(Data(1, juce::var(), 3.0), nullptr);
    std::vector<double> values{1, 2};
    ApplyTimingDifferences(tree, values);
    EXPECT_EQ(values, (std::vector<double>{1, 3}));
}

TEST(CurveSegments, EncodeRunsWithIndicesOnlyAfterGaps) {
    const std::vector<double> store{1, 1, 1, X, 5};
    // A length of -1 means up to the end of the store, here 5. The three ones become one child
    // with Repeat 3, the gap at 3 is not written, and the 5 after it needs Index 4.
    const juce::ValueTree segment = EncodeCurveSegment("C0", store, 0, -1);
    ASSERT_TRUE(segment.hasType("C0"));
    EXPECT_EQ(static_cast<int>(segment[ids::Index]), 0);
    EXPECT_EQ(static_cast<int>(segment[ids::Length]), 5);
    ASSERT_EQ(segment.getNumChildren(), 2);
    const juce::ValueTree first = segment.getChild(0);
    // The order of the properties is fixed too, not just their presence, so these checks go by
    // position.
    EXPECT_EQ(first.getPropertyName(0), ids::Index);
    EXPECT_EQ(first.getPropertyName(1), ids::Repeat);
    EXPECT_EQ(first.getPropertyName(2), ids::Value);
    EXPECT_EQ(static_cast<int>(first[ids::Index]), 0);
    EXPECT_EQ(static_cast<int>(first[ids::Repeat]), 3);
    EXPECT_EQ(static_cast<double>(first[ids::Value]), 1.0);
    const juce::ValueTree second = segment.getChild(1);
    EXPECT_EQ(static_cast<int>(second[ids::Index]), 4);
    EXPECT_FALSE(second.hasProperty(ids::Repeat));
    EXPECT_EQ(static_cast<double>(second[ids::Value]), 5.0);
}

TEST(CurveSegments, RunFollowingARunCarriesNoIndex) {
    // The stretch starts at store index 1, so the 2 found there gets child Index 0. The threes
    // follow without a gap and need no Index.
    const juce::ValueTree segment = EncodeCurveSegment("C0", {X, 2, 3, 3}, 1, 3);
    ASSERT_EQ(segment.getNumChildren(), 2);
    EXPECT_EQ(static_cast<int>(segment.getChild(0)[ids::Index]), 0);
    EXPECT_FALSE(segment.getChild(1).hasProperty(ids::Index));
    EXPECT_EQ(static_cast<int>(segment.getChild(1)[ids::Repeat]), 2);
}

TEST(CurveSegments, BuildNothingOutsideTheStore) {
    const std::vector<double> store{1, 2, 3};
    // A start equal to the store's size leaves nothing to encode even with length -1, and 2+2 is
    // refused because it passes the size of 3, not shortened to fit.
    const struct {
        const char* what;
        std::vector<double> store;
        int start;
        int length;
    } cases[] = {
        {"empty store", {}, 0, -1},      {"negative start", store, -1, 2}, {"beyond the end", store, 2, 2},
        {"empty stretch", store, 3, -1}, {"zero length", store, 0, 0},
    };
    for (const auto& c : cases) EXPECT_FALSE(EncodeCurveSegment("C0", c.store, c.start, c.length).isValid()) << c.what;
}

TEST(CurveSegments, RoundTripEveryStretch) {
    const std::vector<double> store{X, 0.25, 0.25, X, X, -3, 4, 4, 4, X, 7};
    for (int start = 0; start < static_cast<int>(store.size()); ++start) {
        for (int length = 1; start + length <= static_cast<int>(store.size()); ++length) {
            const juce::ValueTree segment = EncodeCurveSegment("VibAmp", store, start, length);
            // The 99s show both sides of the rule: outside the stretch they must survive, and
            // inside it gaps must replace them. Start 3 with length 2 covers unset points alone,
            // so its segment must still be valid and carry its Length to clear them.
            std::vector<double> decoded(store.size(), 99.0);
            DecodeCurveSegment(segment, decoded);
            for (int i = 0; i < static_cast<int>(store.size()); ++i) {
                const bool inside = i >= start && i < start + length;
                EXPECT_EQ(decoded[static_cast<size_t>(i)], inside ? store[static_cast<size_t>(i)] : 99.0)
                    << start << "+" << length << " at " << i;
            }
        }
    }
}

TEST(CurveSegments, DecodeGrowsTheStoreWithNoUserValues) {
    // Index 20 plus Length 5 grows an empty store to 25. Both the points before the stretch and
    // those in it that no child writes become unset.
    std::vector<double> store;
    DecodeCurveSegment(Segment(20, 5, {Data(0, juce::var(), 1.5)}), store);
    ASSERT_EQ(store.size(), 25u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(store[i], X);
    EXPECT_EQ(store[20], 1.5);
    EXPECT_EQ(store[24], X);
}

TEST(CurveSegments, DecodeRefusesBadHeadersAndKeepsChildrenInsideTheStretch) {
    // A refused header leaves all the nines. An accepted one first sets its whole stretch to
    // unset, then lets the children write inside it. With child Index -2 the first child writes
    // nothing and moves the position to -1, so its follower falls outside as well and both points
    // stay unset.
    const struct {
        const char* what;
        juce::ValueTree tree;
        std::vector<double> expected;
    } cases[] = {
        {"no Length", Segment(0, juce::var(), {Data(0, juce::var(), 1.0)}), {9, 9, 9, 9}},
        {"Length as double", Segment(0, 2.0, {Data(0, juce::var(), 1.0)}), {9, 9, 9, 9}},
        {"Length 0", Segment(0, 0, {Data(0, juce::var(), 1.0)}), {9, 9, 9, 9}},
        {"negative Index", Segment(-1, 2, {Data(0, juce::var(), 1.0)}), {9, 9, 9, 9}},
        {"Index as text", Segment("1", 2, {Data(0, juce::var(), 1.0)}), {9, 9, 9, 9}},
        {"absent Index counts 0", Segment(juce::var(), 2, {Data(1, juce::var(), 1.0)}), {X, 1, 9, 9}},
        {"int Value skipped, position advances",
         Segment(0, 3, {Data(0, juce::var(), 1), Data(juce::var(), juce::var(), 2.0)}),
         {X, 2, X, 9}},
        {"Repeat stops at the stretch end", Segment(1, 2, {Data(0, 100, 3.0)}), {9, 3, 3, 9}},
        {"child Index before the stretch writes nothing",
         Segment(2, 2, {Data(-2, juce::var(), 4.0), Data(juce::var(), juce::var(), 5.0)}),
         {9, 9, X, X}},
        {"child Index after the stretch writes nothing", Segment(0, 2, {Data(5, juce::var(), 4.0)}), {X, X, 9, 9}},
        {"Repeat then a follower", Segment(0, 4, {Data(0, 2, 1.0), Data(juce::var(), juce::var(), 2.0)}), {1, 1, 2, X}},
    };
    for (const auto& c : cases) {
        std::vector<double> store{9, 9, 9, 9};
        DecodeCurveSegment(c.tree, store);
        EXPECT_EQ(store, c.expected) << c.what;
    }
}

TEST(CurveSegments, HugeSavedStretchesAreRefusedWithoutAllocating) {
    const struct {
        int index;
        int length;
    } cases[] = {{0, INT32_MAX}, {INT32_MAX, INT32_MAX}, {INT32_MAX, 1}, {static_cast<int>(kMaxCurveElements), 1}};
    // Index plus Length can pass the int range, as INT32_MAX + 1 does, so the bound has to be
    // checked without a 32-bit sum. The last case ends just one element past kMaxCurveElements.
    for (const auto& c : cases) {
        std::vector<double> store{1, 2};
        DecodeCurveSegment(Segment(c.index, c.length, {Data(0, INT32_MAX, 1.0)}), store);
        EXPECT_EQ(store, (std::vector<double>{1, 2})) << c.index << "+" << c.length;
    }
    std::vector<double> store;
    // The third argument sets a lower limit: a stretch of 100 against 50 is refused whole, not cut
    // down to 50.
    DecodeCurveSegment(Segment(0, 100, {}), store, 50);
    EXPECT_TRUE(store.empty());
}

TEST(CurveGrid, FramesRoundOrTruncate) {
    // A frame lasts 5 ms, so 0.0076 s is frame 1.52, which rounds to 2 and truncates to 1.
    // Negative times and frames become 0.
    EXPECT_EQ(SecondsToFrame(0.0076), 2);
    EXPECT_EQ(SecondsToFrame(0.0076, true), 1);
    EXPECT_EQ(SecondsToFrame(0.0), 0);
    EXPECT_EQ(SecondsToFrame(0.0, true), 0);
    EXPECT_EQ(SecondsToFrame(-1.0), 0);
    EXPECT_EQ(FrameToSeconds(3), 0.015);
    EXPECT_EQ(FrameToSeconds(-3), 0.0);
    // A curve index covers 10 ticks and the remainder is lost: tick 239 gives index 23, which goes
    // back to tick 230.
    EXPECT_EQ(TickToCurveIndex(239), 23);
    EXPECT_EQ(CurveIndexToTick(23), 230);
}

TEST(CurveGrid, ResampleInterpolatesAndReachesOneStepIntoGaps) {
    // Between a value and an unset mark there is nothing to interpolate, so the value is held
    // across that step, whichever side it is on. Exactly on a mark the mark itself comes back.
    // Targets outside the positions take the nearest end's value.
    const struct {
        const char* what;
        std::vector<double> positions;
        std::vector<double> values;
        std::vector<double> targets;
        std::vector<double> expected;
    } cases[] = {
        {"linear", {0, 10}, {1, 3}, {0, 5, 10}, {1, 2, 3}},
        {"value then mark", {0, 10}, {3, X}, {1, 5, 9.9}, {3, 3, 3}},
        {"mark then value", {0, 10}, {X, 3}, {1, 5}, {3, 3}},
        {"mark then none", {0, 10}, {X, kNone}, {5}, {kNone}},
        {"before the start and beyond the end", {10, 20}, {1, 2}, {0, 30}, {1, 2}},
        {"on a point", {0, 10, 20}, {1, 5, 9}, {10}, {5}},
        {"mark at the point itself", {0, 10}, {X, 2}, {0}, {X}},
    };
    for (const auto& c : cases) {
        std::vector<double> out;
        ResampleCurve(c.positions, c.values, c.targets, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
    std::vector<double> out{1};
    // Without any points the output is emptied, so the old 1 must not remain.
    ResampleCurve({}, {}, {1, 2}, out);
    EXPECT_TRUE(out.empty());
}

TEST(CurveGrid, GridToFramesAndBackKeepsASmoothCurve) {
    TempoTrack tempo;  // 120 bpm: one tick is 1/1920 s
    std::vector<double> grid;
    for (int i = 0; i < 200; ++i) grid.push_back(std::sin(i * 0.05));
    std::vector<double> frames;
    int64_t firstFrame = -1;
    CurveGridToFrames(tempo, grid, 40, frames, firstFrame);
    // Grid index 40 is tick 400, or about 0.2083 s, which is frame 41.67. It is truncated, so the
    // frames begin at 41, slightly before the curve does.
    EXPECT_EQ(firstFrame, SecondsToFrame(tempo.ClockToSeconds(400), true));
    ASSERT_FALSE(frames.empty());

    std::vector<double> back;
    int firstIndex = -1;
    FramesToCurveGrid(tempo, frames, firstFrame, back, firstIndex, 40);
    EXPECT_EQ(firstIndex, 40);
    ASSERT_GE(back.size(), grid.size() - 2);
    // Neighbouring points differ by up to 0.05, so a curve shifted by one index would fail the
    // 0.01 tolerance. The last two points are left out of the comparison.
    for (size_t i = 0; i + 2 < grid.size(); ++i) EXPECT_NEAR(back[i], grid[i], 0.01) << i;

    int computed = -1;
    // With -1 the first index is worked out from the first frame. Frame 41 is 0.205 s, about tick
    // 393.6, which gives index 39 and not the 40 the grid started from; hence the explicit 40
    // above.
    FramesToCurveGrid(tempo, frames, firstFrame, back, computed, -1);
    EXPECT_EQ(computed, tempo.SecondsToClock(FrameToSeconds(firstFrame)) / 10);
}

TEST(CurveGrid, GridFramesFollowTheTempo) {
    TempoTrack slow;
    ASSERT_TRUE(slow.Replace(0, TempoTrack::MakeEvent(0, 60.0), nullptr));
    TempoTrack fast;
    ASSERT_TRUE(fast.Replace(0, TempoTrack::MakeEvent(0, 240.0), nullptr));
    const std::vector<double> grid(96, 1.0);  // one quarter note
    std::vector<double> slowFrames, fastFrames;
    int64_t first = 0;
    CurveGridToFrames(slow, grid, 0, slowFrames, first);
    CurveGridToFrames(fast, grid, 0, fastFrames, first);
    // A quarter lasts 1 s at 60 bpm and 0.25 s at 240, roughly 200 and 50 frames. One frame more
    // or less in the fast count shifts the product by 4, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(slowFrames.size()), 4.0 * static_cast<double>(fastFrames.size()), 4.0);
}

TEST(UndoSizes, TreeSizeCountsPropertiesAndChildren) {
    juce::ValueTree tree("A");
    const int64_t empty = TreeBytes(tree);
    EXPECT_GT(empty, 0);
    tree.setProperty("x", "a text", nullptr);
    const int64_t withProperty = TreeBytes(tree);
    EXPECT_GT(withProperty, empty);
    juce::ValueTree child("B");
    child.setProperty("y", 1, nullptr);
    child.setProperty("z", 1, nullptr);
    tree.appendChild(child, nullptr);
    // For whole numbers, greater than the sum minus 1 means at least the sum: a parent must count
    // its child in full.
    EXPECT_GT(TreeBytes(tree), withProperty + TreeBytes(child) - 1);
}

}  // namespace cantelo
