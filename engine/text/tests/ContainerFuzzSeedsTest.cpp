/*
 * Builds one seed for each input kind of the container fuzz target and passes it to ExpectSeedFile
 * together with its path in the corpus folder. The binary seeds come from FormOf on live
 * containers, so a change to a stored form changes the expected bytes as well. The text
 * configuration is spelled out by hand. WithSelector combines each payload with the selector of
 * its reader, so the constants here have to agree with those of the fuzz target.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/StreamableStringList.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/TrieTree.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/FuzzSeedFiles.h"

// The seed corpus of the container fuzz target holds valid forms made by the
// writers themselves.

using namespace nwsinger2;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::WithSelector;
using Bytes = std::vector<uint8_t>;

namespace {

// Selector bytes of the fuzz target.
constexpr uint8_t kStringList = 0;
constexpr uint8_t kStringIdTree = 1;
constexpr uint8_t kTrie = 2;
constexpr uint8_t kBinaryConfiguration = 3;
constexpr uint8_t kTextConfiguration = 4;

// The name is also the file name in the corpus folder, so renaming a seed means renaming its file.
struct Seed {
    std::string name;
    Bytes bytes;
};

std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    StreamableStringList list;
    // The empty form is taken before anything is added, because the same list then grows into the
    // next seed.
    seeds.push_back({"list-empty", WithSelector(kStringList, FormOf(list))});
    for (const char* text : {"", "a", "ab"}) list.Add(text);
    seeds.push_back({"list-three", WithSelector(kStringList, FormOf(list))});

    StringIdTree tree;
    seeds.push_back({"tree-fresh", WithSelector(kStringIdTree, FormOf(tree))});
    // The words cover a prefix added after its longer word (ab, then a) and two characters that
    // differ only in their third UTF-8 byte.
    for (const char* word : {"ab", "a", "b", "abc", "\xE3\x81\x82", "\xE3\x81\x83", "zz"}) tree.Add(word);
    seeds.push_back({"tree-words", WithSelector(kStringIdTree, FormOf(tree))});

    TrieTree<uint32_t> trie;
    seeds.push_back({"trie-empty", WithSelector(kTrie, FormOf(trie))});
    uint32_t value = 1;
    // Values follow the order of adding: the empty key gets 1 and the last key gets 5.
    for (const std::string key : {"", "a", "ab", "b", "\xE3\x81\x82"}) trie.Add(key.data(), key.size(), value++);
    seeds.push_back({"trie-keys", WithSelector(kTrie, FormOf(trie))});

    Configuration configuration;
    configuration.Set("SAMPLING_FREQUENCY", "48000");
    configuration.Set("NORMALIZATION_RULES", "\xEF\xBC\xA1:A,b\\::c");
    configuration.Set("EMPTY", "");
    seeds.push_back({"configuration-binary", WithSelector(kBinaryConfiguration, FormOf(configuration))});

    // Mixes CRLF and LF line ends, escaped separators, empty list items, a quoted table, a comment
    // and a line without an equals sign.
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
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/text/fuzz/corpus/ContainerFormatsFuzz/";
    for (const Seed& seed : MakeSeeds()) nwsinger2::testing::ExpectSeedFile(folder + seed.name, seed.bytes);
}
