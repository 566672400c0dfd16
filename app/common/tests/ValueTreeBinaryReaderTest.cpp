/*
 * Checks ReadValueTreeFromBinary against juce's own binary format for value trees. The helpers
 * build trees and Written stores them with juce's writer, so the round trips compare with real
 * output; damaged input is written out byte by byte instead. In that format a tree is its type
 * name, a property count with the properties, then a child count with the children. Cut or damaged
 * data must give an error and an invalid tree, never a partial one.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

namespace {

juce::MemoryBlock Written(const juce::ValueTree& tree) {
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    tree.writeToStream(out);
    // The stream enlarges the block ahead of need; flush trims it to the bytes written, and the
    // size and byte comparisons in the tests depend on that.
    out.flush();
    return block;
}

// The depth counts the root, so Nested(1) is a bare tree.
juce::ValueTree Nested(int depth) {
    juce::ValueTree root("Level");
    juce::ValueTree at = root;
    for (int i = 1; i < depth; ++i) {
        juce::ValueTree child("Level");
        child.setProperty("Depth", i, nullptr);
        at.appendChild(child, nullptr);
        // A ValueTree is a handle to a shared node, so this only moves down one level; root still
        // refers to the top.
        at = child;
    }
    return root;
}

// Wraps the number 1 in one-element arrays: a depth of 2 gives [[1]], and 0 gives the plain
// number.
juce::var NestedArrays(int depth) {
    juce::var value = 1;
    for (int i = 0; i < depth; ++i) value = juce::var(juce::Array<juce::var>{value});
    return value;
}

// Combines nested children, childless trees and text, int and bool properties, and is small enough
// to be cut at each of its bytes in turn.
juce::ValueTree SongLike() {
    juce::ValueTree state("StateInformation");
    state.setProperty("VersionOfAppFileSaved", "1.19.2.0", nullptr);
    juce::ValueTree song("Song");
    juce::ValueTree score("Score");
    for (int i = 0; i < 3; ++i) {
        juce::ValueTree note("Note");
        note.setProperty("Clock", i * 960, nullptr);
        note.setProperty("Duration", 960, nullptr);
        note.setProperty("Lyric", juce::String::fromUTF8("\xe3\x81\x8b"), nullptr);
        note.setProperty("DoReMi", i == 1, nullptr);
        score.appendChild(note, nullptr);
    }
    song.appendChild(score, nullptr);
    state.appendChild(song, nullptr);
    state.appendChild(juce::ValueTree("Parameter"), nullptr);
    return state;
}

}  // namespace

TEST(ValueTreeBinaryReader, ReadsBackEveryTreeJuceWrites) {
    const uint8_t bytes[] = {0, 1, 2, 0xfe, 0xff};
    juce::ValueTree allTypes("Values");
    allTypes.setProperty("Void", juce::var(), nullptr);
    allTypes.setProperty("Int", -123456, nullptr);
    // -(2^40) does not fit 32 bits, so this is stored with the 64-bit type.
    allTypes.setProperty("Int64", -(juce::int64(1) << 40), nullptr);
    allTypes.setProperty("Double", 0.1, nullptr);
    allTypes.setProperty("True", true, nullptr);
    allTypes.setProperty("False", false, nullptr);
    allTypes.setProperty("Text", juce::String::fromUTF8("la \xe3\x81\x82 \xf0\x9f\x8e\xb5"), nullptr);
    allTypes.setProperty("EmptyText", juce::String(), nullptr);
    allTypes.setProperty("Binary", juce::MemoryBlock(bytes, sizeof bytes), nullptr);
    allTypes.setProperty("EmptyBinary", juce::MemoryBlock(), nullptr);
    allTypes.setProperty("Array", juce::Array<juce::var>{1, "two", 3.0, juce::Array<juce::var>{false}}, nullptr);
    allTypes.setProperty("EmptyArray", juce::Array<juce::var>(), nullptr);

    juce::ValueTree manyChildren("Many");
    // 300 needs a count of two bytes, stored as the length 2 and then 2C 01, lowest byte first.
    for (int i = 0; i < 300; ++i) manyChildren.appendChild(juce::ValueTree("Child").setProperty("I", i, nullptr), nullptr);

    const struct {
        const char* what;
        juce::ValueTree tree;
    } cases[] = {
        {"a bare tree", juce::ValueTree("Empty")},
        {"every value type", allTypes},
        {"a song-track state", SongLike()},
        {"more than 255 children", manyChildren},
        {"the deepest nesting allowed", Nested(kMaxValueTreeNesting + 1)},
        {"nested arrays", juce::ValueTree("A").setProperty("V", NestedArrays(20), nullptr)},
    };
    for (const auto& c : cases) {
        const juce::MemoryBlock block = Written(c.tree);
        const ValueTreeReadResult read = ReadValueTreeFromBinary(block);
        ASSERT_TRUE(read.Succeeded()) << c.what << ": " << read.error;
        EXPECT_TRUE(read.tree.isEquivalentTo(c.tree)) << c.what;
        EXPECT_EQ(read.bytesUsed, block.getSize()) << c.what;
        // juce's own reader must come to the same tree from the same bytes.
        EXPECT_TRUE(read.tree.isEquivalentTo(juce::ValueTree::readFromData(block.getData(), block.getSize())))
            << c.what;
        // Writing the tree again must give identical bytes. This also catches a value that changed
        // its type but still compares equal, such as an int 1 read as the double 1.0.
        EXPECT_EQ(Written(read.tree), block) << c.what;
    }
}

TEST(ValueTreeBinaryReader, StopsAtTheEndOfTheTreeAndReportsItsSize) {
    juce::MemoryBlock block = Written(SongLike());
    const size_t treeSize = block.getSize();
    // The eight letters go in without a closing null. The reader must neither take them for part
    // of the tree nor fail because of them; bytesUsed tells where they begin.
    block.append("trailing", 8);
    const ValueTreeReadResult read = ReadValueTreeFromBinary(block);
    ASSERT_TRUE(read.Succeeded()) << read.error;
    EXPECT_EQ(read.bytesUsed, treeSize);
    EXPECT_TRUE(read.tree.isEquivalentTo(SongLike()));
}

TEST(ValueTreeBinaryReader, EveryCutShortStreamFails) {
    const juce::MemoryBlock block = Written(SongLike());
    // Runs from no bytes at all to one byte short. The last byte is the child count of the last
    // tree, so even that cut leaves the tree incomplete.
    for (size_t size = 0; size < block.getSize(); ++size) {
        const ValueTreeReadResult read = ReadValueTreeFromBinary(block.getData(), size);
        EXPECT_FALSE(read.Succeeded()) << size;
        EXPECT_FALSE(read.tree.isValid()) << size;
    }
}

TEST(ValueTreeBinaryReader, RefusesDamagedBytesQuickly) {
    // Takes ints so that letters and values above 127 can share one list; each is then cut to a
    // byte.
    const auto bytes = [](std::initializer_list<int> values) {
        std::vector<uint8_t> out;
        for (int v : values) out.push_back(static_cast<uint8_t>(v));
        return out;
    };
    // A count is a length byte followed by that many bytes, lowest first, and the length's top bit
    // marks it as negative: 0x81, 1 is -1. A value is its size, a type byte and the data. So 'p',
    // 0, 1, 3, 1, 1, 2 is a property p of three bytes: type 1, an int, with only two of the four
    // bytes an int needs.
    const struct {
        const char* what;
        std::vector<uint8_t> data;
        const char* reason;
    } cases[] = {
        {"2^31 - 1 properties claimed by ten bytes", bytes({'T', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0, 0}),
         "property count claims more items than the data can hold"},
        {"2^31 - 1 children claimed", bytes({'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0}),
         "child count claims more items than the data can hold"},
        {"a negative property count", bytes({'T', 0, 0x81, 1, 0}), "property count is negative"},
        {"a negative property count before a whole property", bytes({'T', 0, 0x81, 1, 'p', 0, 0, 0}),
         "property count is negative"},
        {"a count of more than four bytes", bytes({'T', 0, 5, 1, 0, 0, 0, 0, 0}), "has a malformed count"},
        {"a magnitude past the int range", bytes({'T', 0, 4, 0, 0, 0, 0x80, 0}), "property count is out of range"},
        {"a magnitude past the int range with the sign bit set",
         bytes({'T', 0, 0x84, 0xff, 0xff, 0xff, 0xff, 'p', 0, 0, 0}), "property count is out of range"},
        {"a value longer than the data", bytes({'T', 0, 1, 1, 'p', 0, 4, 0xff, 0xff, 0, 0, 5, 'a', 0}),
         "a value runs past the end"},
        {"an int value of the wrong size", bytes({'T', 0, 1, 1, 'p', 0, 1, 3, 1, 1, 2, 0}), "wrong size for its type"},
        {"an array claiming more items than it holds", bytes({'T', 0, 1, 1, 'p', 0, 1, 3, 7, 1, 200, 0}),
         "an array's length claims more items"},
        {"an array with bytes left over", bytes({'T', 0, 1, 1, 'p', 0, 1, 5, 7, 1, 1, 0, 9, 0}),
         "bytes after its last item"},
        {"a property without a name", bytes({'T', 0, 1, 1, 0, 0, 0}), "a property has no name"},
        {"a child without a type", bytes({'T', 0, 0, 1, 1, 0, 0, 0, 0}), "a tree has no type"},
        {"a type without its terminator", bytes({'T', 'y', 'p', 'e'}), "type has no end"},
        {"a type that is not UTF-8", bytes({0xc3, 0x28, 0, 0, 0}), "type is not valid UTF-8"},
        {"a text value that is not UTF-8", bytes({'T', 0, 1, 1, 'p', 0, 1, 3, 5, 0xff, 0, 0}),
         "a text value is not valid UTF-8"},
        {"a property named twice", bytes({'T', 0, 1, 2, 'p', 0, 0, 'p', 0, 0, 0}), "a property appears twice"},
        {"a name in overlong UTF-8", bytes({'T', 0, 1, 1, 0xc1, 0xbc, 0, 0, 0}), "name is not valid UTF-8"},
        {"an invalid tree", bytes({0, 0, 0}), "a tree has no type"},
    };
    for (const auto& c : cases) {
        const ValueTreeReadResult read = ReadValueTreeFromBinary(c.data.data(), c.data.size());
        EXPECT_FALSE(read.Succeeded()) << c.what;
        EXPECT_FALSE(read.tree.isValid()) << c.what;
        EXPECT_TRUE(read.error.startsWith("The value tree is damaged")) << c.what << ": " << read.error;
        // The reason is checked as well, so a case that is refused at some other check than the
        // intended one fails.
        EXPECT_TRUE(read.error.contains(c.reason)) << c.what << ": " << read.error;
    }
    EXPECT_FALSE(ReadValueTreeFromBinary(nullptr, 0).Succeeded());
}

TEST(ValueTreeBinaryReader, CapsNestingOfTreesAndArrays) {
    // The limit counts the levels below the root, hence kMaxValueTreeNesting + 1 levels are read
    // and one more is refused.
    EXPECT_TRUE(ReadValueTreeFromBinary(Written(Nested(kMaxValueTreeNesting + 1))).Succeeded());
    EXPECT_FALSE(ReadValueTreeFromBinary(Written(Nested(kMaxValueTreeNesting + 2))).Succeeded());
    // The tree itself is a single level, so the refusal must come from the arrays. The 20 nested
    // arrays of the round-trip test are still accepted.
    const juce::ValueTree deepArrays = juce::ValueTree("A").setProperty("V", NestedArrays(200), nullptr);
    const ValueTreeReadResult read = ReadValueTreeFromBinary(Written(deepArrays));
    EXPECT_FALSE(read.Succeeded());
    EXPECT_TRUE(read.error.contains("nests deeper")) << read.error;
}

TEST(ValueTreeBinaryReader, SkipsValuesOfUnknownTypeLikeJuce) {
    // Property a has three bytes: the unknown type 42 and two bytes of data. The reader must step
    // over them by the stated size to find b, whose single byte 2 means true; the final 0 is the
    // child count.
    const uint8_t data[] = {'T', 0, 1, 2, 'a', 0, 1, 3, 42, 9, 9, 'b', 0, 1, 1, 2, 0};
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, sizeof data);
    ASSERT_TRUE(read.Succeeded()) << read.error;
    EXPECT_TRUE(read.tree.hasProperty("a"));
    // The property stays in the tree as void instead of vanishing or failing the whole read.
    EXPECT_TRUE(read.tree["a"].isVoid());
    EXPECT_EQ(read.tree["b"], juce::var(true));
}

}  // namespace cantelo
