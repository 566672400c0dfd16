/*
 * Compares TreeBytes with the heap growth measured while a tree is built, for trees dominated by
 * many small children, by text, and by binary data and arrays. A second test fixes how byte counts
 * round to undo units.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <climits>
#include <vector>

#include "app/songedits/CurveSegments.h"
#include "app/songedits/UndoSizes.h"

namespace cantelo {

namespace {

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks covers blocks in use inside the arenas and hblkhd the blocks mapped on their own,
    // which is how malloc can serve large requests; both are needed for the whole amount.
    return info.uordblks + info.hblkhd;
}

juce::ValueTree DrawnCurve(int frames) {
    std::vector<double> store(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) store[static_cast<size_t>(f)] = 0.5 + 0.001 * (f % 300);
    return EncodeCurveSegment("LogF0", store, 0, -1);
}

juce::ValueTree Notes(int count) {
    juce::ValueTree track("NoteTrack");
    for (int n = 0; n < count; ++n) {
        juce::ValueTree note("Note");
        note.setProperty("Clock", n * 480, nullptr);
        note.setProperty("Duration", 480, nullptr);
        note.setProperty("Lyric", juce::String::fromUTF8("\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89"), nullptr);
        note.setProperty("Phoneme", "s,a,k,u,r,a", nullptr);
        note.setProperty("PitchStep", n % 12, nullptr);
        track.appendChild(note, nullptr);
    }
    return track;
}

juce::ValueTree Blocks(int count) {
    juce::ValueTree tree("Blocks");
    for (int n = 0; n < count; ++n) {
        juce::ValueTree block("Block");
        block.setProperty("Data", juce::MemoryBlock(4096, true), nullptr);
        juce::Array<juce::var> list;
        for (int i = 0; i < 64; ++i) list.add(i * 0.5);
        block.setProperty("List", list, nullptr);
        tree.appendChild(block, nullptr);
    }
    return tree;
}

}  // namespace

// The estimate an undo record's size rests on, against what the heap gives such trees.
TEST(UndoSizes, TreeBytesFollowTheMemoryATreeHolds) {
    const struct {
        const char* what;
        juce::ValueTree (*make)(int);
        int count;
    } cases[] = {{"a drawn curve, one child per frame", DrawnCurve, 50000},
                 {"notes with text", Notes, 5000},
                 {"binary data and lists", Blocks, 200}};
    for (const auto& c : cases) {
        const size_t before = HeapInUse();
        juce::ValueTree tree = c.make(c.count);
        // The builder's local buffers are freed by now, so the growth is the tree's. Subtracting
        // as doubles keeps a shrunken heap from wrapping around in size_t.
        const double held = static_cast<double>(HeapInUse()) - static_cast<double>(before);
        const double estimate = static_cast<double>(TreeBytes(tree));
        // For a tree that holds 1,000,000 bytes, the estimate must lie strictly between 800,000
        // and 1,500,000.
        EXPECT_GT(estimate, 0.8 * held) << c.what << ": holds " << held << ", estimated " << estimate;
        EXPECT_LT(estimate, 1.5 * held) << c.what << ": holds " << held << ", estimated " << estimate;
    }
}

TEST(UndoSizes, UnitsCountBytesInWholeUnitsOfAtLeastOne) {
    const struct {
        int64_t bytes;
        // Zero bytes still cost one unit, one byte past a full unit starts a second, and a count
        // too large for int stays at INT_MAX.
        int units;
    } cases[] = {{0, 1}, {1, 1}, {kUndoBytesPerUnit, 1}, {kUndoBytesPerUnit + 1, 2}, {int64_t{1} << 50, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(UnitsForBytes(c.bytes), c.units) << c.bytes;
    EXPECT_EQ(TreeBytes({}), 0);
}

}  // namespace cantelo
