/*
 * Damages small stored forms and checks that each reader refuses them with StreamException and
 * leaves nothing of its former contents behind. The helpers at the top make valid tree and trie
 * forms and compute byte offsets into them, so that a case can overwrite one u32 or cut the form
 * short; other cases are built by hand with FormBuilder. The table in the test pairs each damaged
 * form with a Reader value, and ReadAndCheckEmpty uses that value to choose which class loads the
 * bytes. The offsets hold only for the exact strings and keys added here, so changing those
 * contents means recomputing them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamableStringList.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/TrieTree.h"
#include "engine/core/tests/FormBuilder.h"

using namespace nwsinger2;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::PatchU32;
using Bytes = std::vector<uint8_t>;

namespace {

// Selects the branch of ReadAndCheckEmpty, and so the class whose FromStream gets the bytes.
enum class Reader { StringList, StringIdTree, Trie, Configuration };

// Stored forms of small valid objects, to be damaged below.
Bytes ValidTree() {
    // The stored strings are "", "a" and "b": the empty string takes the first place although it
    // is not added here. With their terminating zeros they fill 1 + 2 + 2 = 5 bytes, the 5 in the
    // offset formula below.
    StringIdTree tree;
    tree.Add("a");
    tree.Add("b");
    return FormOf(tree);
}
// Offset of node array entry i in ValidTree(): strings (8 + 8 + 3 * 8 + 5), count (4).
size_t TreeNode(size_t i) {
    // The strings end at 8 + 8 + 24 + 5 = 45, where the u32 count stands, so entry 0 is at 49 and
    // entry 3 at 61. TreeNode(0) - 4 therefore addresses the count itself.
    return 49 + 4 * i;
}

// The single one-byte key keeps the form small enough to address by hand. A longer key adds links
// and bits and moves everything after the links, so the two offset functions below would no longer
// fit.
Bytes ValidTrie() {
    TrieTree<uint32_t> trie;
    trie.Add("a", 1, 9);
    return FormOf(trie);
}
// Offsets in ValidTrie(): counts (8), links (3 entries), bits (15 entries).
size_t TrieLink(size_t i) {
    // Link 0 follows the two u32 counts directly, at byte 8; the node count is at byte 0 and the
    // bit count at byte 4.
    return 8 + 4 * i;
}
size_t TrieBit(size_t i) {
    // Three links of 4 bytes after the counts put bit entry 0 at 8 + 12 = 20, and entry 13 at 72.
    return 20 + 4 * i;
}

// Takes the bytes by value, so the shared valid form stays intact for the next case. The four
// bytes from offset on must lie inside the form, because PatchU32 does not check.
Bytes Patched(Bytes bytes, size_t offset, uint32_t value) {
    PatchU32(bytes, offset, value);
    return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
    // A size below the current one drops the tail; a larger one would append zeros instead of
    // truncating.
    bytes.resize(size);
    return bytes;
}

// Reads the form and says whether the object was left empty.
bool ReadAndCheckEmpty(Reader reader, const Bytes& bytes) {
    // The stream gets a pointer and a size, so bytes must outlive it. For the empty input case the
    // size is 0 and the pointer may be null.
    ConstMemoryStream stream(bytes.data(), bytes.size());
    switch (reader) {
        case Reader::StringList: {
            StreamableStringList list;
            // Each object holds something before the load. On a fresh object the emptiness check
            // would pass even if a failed load never cleared it.
            list.Add("old");
            try {
                list.FromStream(stream);
            } catch (const StreamException&) {
                return list.GetCount() == 0;
            }
            // Reached only when FromStream returned normally, which leads to the failure after the
            // switch. An exception of another type is not caught here and ends the whole test.
            break;
        }
        case Reader::StringIdTree: {
            StringIdTree tree;
            tree.Add("old");
            try {
                tree.FromStream(stream);
            } catch (const StreamException&) {
                // Three views of the tree have to agree: the empty flag, the size, and a lookup of
                // the old word, which must give 0.
                return tree.IsEmpty() && tree.GetSize() == 0 && tree.Get("old") == 0;
            }
            break;
        }
        case Reader::Trie: {
            TrieTree<uint32_t> trie;
            trie.Add("old", 3, 1);
            try {
                trie.FromStream(stream);
            } catch (const StreamException&) {
                uint32_t value = 0;
                // Besides losing the old key, the trie must write the form of an empty one, just
                // two zero u32 counts. This also catches leftover nodes that a lookup would not
                // reach.
                return !trie.Get("old", 3, value) && FormOf(trie) == FormBuilder().U32(0).U32(0).Bytes();
            }
            break;
        }
        case Reader::Configuration: {
            Configuration configuration;
            configuration.Set("OLD", "1");
            try {
                configuration.FromStream(stream);
            } catch (const StreamException&) {
                return configuration.GetEntries().empty();
            }
            break;
        }
    }
    // A damaged form that loads without complaint is a failure in itself, whatever state the
    // object is in; the false result then makes the caller print the name of the case.
    ADD_FAILURE() << "no StreamException";
    return false;
}

}  // namespace

TEST(CorruptedForms, EachIsRefusedWithStreamExceptionAndLeavesTheObjectEmpty) {
    // In the cases below, entry 0 of the node array is a placeholder that must be zero, entries 1
    // and 19 are starts of nodes, and index 28 is already past the end. With three strings the ids
    // run from 0 to 2, so id 3 has no string.
    const Bytes tree = ValidTree();
    const Bytes trie = ValidTrie();
    // Serves two purposes: as an unsigned count it is the largest possible value, and in the
    // signed entries of the tree the same bits read as -1, a negative child or id.
    const uint32_t huge = 0xFFFFFFFFu;
    // Each case should break one rule, so that a refusal can be put down to that rule. When the
    // stored layout of a class changes, its cases have to be rebuilt, or they may be refused for
    // some other reason than the one they name.
    const struct {
        const char* what;
        Reader reader;
        // A list form is a u64 count, a u64 buffer size, the u64 offsets and then the
        // zero-terminated texts. In "last offset at the end" the size is 4 and the second offset
        // is also 4, so that string would start just behind the last byte, although the buffer
        // itself ends in a zero.
        Bytes bytes;
    } cases[] = {
        // String lists.
        {"list: empty input", Reader::StringList, {}},
        {"list: truncated offsets", Reader::StringList, FormBuilder().U64(2).U64(4).U64(0).Bytes()},
        {"list: truncated buffer", Reader::StringList, FormBuilder().U64(1).U64(4).U64(0).Text("ab").Bytes()},
        {"list: count without size", Reader::StringList, FormBuilder().U64(1).U64(0).U64(0).Bytes()},
        {"list: size without count", Reader::StringList, FormBuilder().U64(0).U64(2).Text("a").U8(0).Bytes()},
        {"list: last offset at the end", Reader::StringList,
         FormBuilder().U64(2).U64(4).U64(0).U64(4).Text(std::string("ab\0\0", 4)).Bytes()},
        {"list: decreasing offsets", Reader::StringList,
         FormBuilder().U64(2).U64(4).U64(2).U64(0).Text(std::string("a\0b\0", 4)).Bytes()},
        {"list: repeated offset", Reader::StringList,
         FormBuilder().U64(2).U64(2).U64(0).U64(0).Text(std::string("a\0", 2)).Bytes()},
        {"list: offset past the buffer", Reader::StringList,
         FormBuilder().U64(1).U64(2).U64(1ull << 40).Text(std::string("a\0", 2)).Bytes()},
        {"list: unterminated buffer", Reader::StringList, FormBuilder().U64(1).U64(2).U64(0).Text("ab").Bytes()},
        {"list: huge count", Reader::StringList, FormBuilder().U64(1ull << 60).U64(1).U64(0).Bytes()},
        {"list: huge size", Reader::StringList, FormBuilder().U64(1).U64(~0ull).U64(0).Text("a").Bytes()},
        // String-id trees.
        {"tree: truncated nodes", Reader::StringIdTree, Cut(tree, tree.size() - 2)},
        {"tree: missing node count", Reader::StringIdTree, Cut(tree, TreeNode(0) - 2)},
        {"tree: huge node count", Reader::StringIdTree, Patched(tree, TreeNode(0) - 4, huge)},
        {"tree: no empty string", Reader::StringIdTree, FormBuilder().U64(0).U64(0).U32(0).Bytes()},
        {"tree: first string not empty", Reader::StringIdTree,
         FormBuilder().U64(1).U64(2).U64(0).Text(std::string("a\0", 2)).U32(0).Bytes()},
        {"tree: node count not whole nodes", Reader::StringIdTree,
         FormBuilder().U64(1).U64(1).U64(0).U8(0).U32(2).I32(0).I32(0).Bytes()},
        {"tree: placeholder not zero", Reader::StringIdTree, Patched(tree, TreeNode(0), 7)},
        {"tree: child past the end", Reader::StringIdTree, Patched(tree, TreeNode(3), 28)},
        {"tree: child far past the end", Reader::StringIdTree, Patched(tree, TreeNode(3), 0x7FFFFFF0)},
        {"tree: child pointing back (cycle)", Reader::StringIdTree, Patched(tree, TreeNode(20), 1)},
        {"tree: child pointing to itself", Reader::StringIdTree, Patched(tree, TreeNode(20), 19)},
        {"tree: child inside a node", Reader::StringIdTree, Patched(tree, TreeNode(3), 5)},
        {"tree: negative child", Reader::StringIdTree, Patched(tree, TreeNode(3), huge)},
        {"tree: id without a string", Reader::StringIdTree, Patched(tree, TreeNode(22), 3)},
        {"tree: negative id", Reader::StringIdTree, Patched(tree, TreeNode(22), huge)},
        // Tries.
        {"trie: truncated values", Reader::Trie, Cut(trie, trie.size() - 1)},
        {"trie: counts only", Reader::Trie, FormBuilder().U32(3).U32(15).Bytes()},
        {"trie: huge node count", Reader::Trie, Patched(trie, 0, huge)},
        {"trie: huge bit count", Reader::Trie, Patched(trie, 4, huge)},
        {"trie: even node count", Reader::Trie,
         FormBuilder().U32(2).U32(1).U32(0).U32(0).U32(0).U8(0).U8(0).U32(0).U32(0).Bytes()},
        {"trie: no bit entries", Reader::Trie, FormBuilder().U32(1).U32(0).U32(0).U8(0).U32(0).Bytes()},
        {"trie: link past the bits", Reader::Trie, Patched(trie, TrieLink(0), 15)},
        {"trie: link to the placeholder pair", Reader::Trie, Patched(trie, TrieLink(0), 2)},
        {"trie: link at the largest index", Reader::Trie, Patched(trie, TrieLink(0), huge)},
        {"trie: bit entry past the bits", Reader::Trie, Patched(trie, TrieBit(1), 0x10000)},
        {"trie: bit entry looping back", Reader::Trie, Patched(trie, TrieBit(4), 1)},
        {"trie: bit entry to its own pair", Reader::Trie, Patched(trie, TrieBit(4), 3)},
        {"trie: two entries sharing a pair", Reader::Trie, Patched(trie, TrieBit(5), 7)},
        {"trie: byte nodes past the end", Reader::Trie, Patched(trie, TrieBit(13), 3)},
        {"trie: byte node pair at the root", Reader::Trie, Patched(trie, TrieBit(13), 0xFFFFFFFE)},
        {"trie: byte node looping to a claimed pair", Reader::Trie,
         [] {
             // This case needs a key of two bytes, since its damage leads from the second byte
             // back to the first, so it cannot use the shared one-key form.
             TrieTree<uint32_t> two;
             two.Add("ab", 2, 1);
             Bytes bytes = FormOf(two);
             // The second byte's eighth bit leads back to the first byte's node pair.
             const uint32_t bitCount = 29;
             // The two-byte key gives 5 links, so the bits start at 8 + 20 = 28. Entry 29 - 2 = 27
             // is then at byte 28 + 108 = 136.
             PatchU32(bytes, 8 + 4 * 5 + 4 * (bitCount - 2), 1);
             return bytes;
         }()},
        // Binary configurations.
        {"configuration: repeated key", Reader::Configuration,
         FormBuilder().U64(2).String("K").String("1").String("K").String("2").Bytes()},
        {"configuration: truncated value", Reader::Configuration,
         FormBuilder().U64(1).String("K").U32(5).Text("ab").Bytes()},
        {"configuration: huge count", Reader::Configuration, FormBuilder().U64(~0ull).String("K").String("v").Bytes()},
        {"configuration: huge string length", Reader::Configuration,
         FormBuilder().U64(1).U32(0xFFFFFFF0u).Text("K").Bytes()},
        {"configuration: missing count", Reader::Configuration, FormBuilder().U32(1).Bytes()},
    };
    // EXPECT lets the remaining cases run after a failure, and c.what tells which one it was.
    for (const auto& c : cases) EXPECT_TRUE(ReadAndCheckEmpty(c.reader, c.bytes)) << c.what;
}
