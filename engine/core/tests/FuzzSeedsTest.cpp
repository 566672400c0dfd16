/*
 * Builds valid stored forms of the container classes, puts a selector byte in front of each, and
 * compares them with the seed files kept in the source tree. MakeSeeds produces names and bytes,
 * and the test turns each name into a path, rewrites the file if asked, then reads it back and
 * compares. A change to a writer's output or to the sample contents therefore fails the test until
 * the files are rewritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/StreamableStringList.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/TrieTree.h"
#include "engine/core/tests/FormBuilder.h"

// The seed corpus of the container fuzz target holds valid forms made by the
// writers themselves. This test keeps the files equal to what the writers
// produce; with CANTELO_WRITE_FUZZ_SEEDS=1 in the environment it rewrites them.

using namespace nwsinger2;
using nwsinger2::testing::FormOf;
using Bytes = std::vector<uint8_t>;

namespace {

// Selector bytes of the fuzz target.
constexpr uint8_t kStringList = 0;
constexpr uint8_t kStringIdTree = 1;
constexpr uint8_t kTrie = 2;
constexpr uint8_t kBinaryConfiguration = 3;
// The odd one out: its seed is plain text written out by hand, not the output of a ToStream
// method.
constexpr uint8_t kTextConfiguration = 4;

// The name doubles as the file name in the corpus folder, so it has to be unique.
struct Seed {
    std::string name;
    Bytes bytes;
};

Bytes WithSelector(uint8_t selector, const Bytes& form) {
    // One byte longer than the form; an empty form still yields the selector alone.
    Bytes bytes(form.size() + 1);
    bytes[0] = selector;
    std::copy(form.begin(), form.end(), bytes.begin() + 1);
    return bytes;
}

// The result has to be the same on every run, since it is compared byte for byte. The objects grow
// step by step, so the order of the Add and push_back calls is part of the seeds.
std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    StreamableStringList list;
    seeds.push_back({"list-empty", WithSelector(kStringList, FormOf(list))});
    for (const char* text : {"", "a", "ab"}) list.Add(text);
    seeds.push_back({"list-three", WithSelector(kStringList, FormOf(list))});

    StringIdTree tree;
    seeds.push_back({"tree-fresh", WithSelector(kStringIdTree, FormOf(tree))});
    // The words overlap on purpose: "a" comes after the longer "ab", "abc" extends it, and the two
    // three-byte characters differ only in their last byte.
    for (const char* word : {"ab", "a", "b", "abc", "\xE3\x81\x82", "\xE3\x81\x83", "zz"}) tree.Add(word);
    seeds.push_back({"tree-words", WithSelector(kStringIdTree, FormOf(tree))});

    TrieTree<uint32_t> trie;
    seeds.push_back({"trie-empty", WithSelector(kTrie, FormOf(trie))});
    uint32_t value = 1;
    // The keys get the values 1 to 5 in this order, and the empty key is among them.
    for (const std::string key : {"", "a", "ab", "b", "\xE3\x81\x82"}) trie.Add(key.data(), key.size(), value++);
    seeds.push_back({"trie-keys", WithSelector(kTrie, FormOf(trie))});

    Configuration configuration;
    configuration.Set("SAMPLING_FREQUENCY", "48000");
    configuration.Set("NORMALIZATION_RULES", "\xEF\xBC\xA1:A,b\\::c");
    configuration.Set("EMPTY", "");
    seeds.push_back({"configuration-binary", WithSelector(kBinaryConfiguration, FormOf(configuration))});

    // Covers both line endings, escaped separators, empty list items, a quoted table, a comment
    // and a line without an equals sign. Each doubled backslash in the source is a single one in
    // the text.
    const std::string text =
        "SAMPLING_FREQUENCY = 48000\r\n"
        "NORMALIZATION_RULES = \xEF\xBC\xA1:A, b\\::c, x:\\ \n"
        "LIST = a,b\\,c,,\n"
        "TABLE = 'a:1;b\\:c:2'\n"
        ";;; comment\n"
        "ONLY A VALUE\n";
    seeds.push_back({"configuration-text", WithSelector(kTextConfiguration, Bytes(text.begin(), text.end()))});
    return seeds;
}

}  // namespace

TEST(FuzzSeeds, CorpusHoldsWhatTheWritersProduce) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/core/fuzz/corpus/ContainerFormatsFuzz/";
    const char* write = std::getenv("CANTELO_WRITE_FUZZ_SEEDS");
    for (const Seed& seed : MakeSeeds()) {
        const std::string path = folder + seed.name;
        // Writing comes before the comparison, so a rewriting run also checks that the bytes
        // reached the disk. Any value other than 1 leaves the files alone.
        if (write != nullptr && std::string(write) == "1") {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.bytes.data()),
                       static_cast<std::streamsize>(seed.bytes.size()));
        }
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened stops the test here, while a difference in contents below
        // lets the other seeds be checked too.
        ASSERT_TRUE(file) << path;
        const Bytes stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(stored, seed.bytes) << seed.name;
    }
}
