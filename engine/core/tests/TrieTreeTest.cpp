/*
 * Checks a trie that maps byte strings to 32-bit values, first through lookups and then through
 * its stored form. FormOf turns a trie into bytes, which are compared with a form built by hand or
 * read back into a second trie. The Add and Get helpers pass a string's data and length, so keys
 * may hold zero bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/TrieTree.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;

namespace {

bool Add(TrieTree<uint32_t>& trie, const std::string& key, uint32_t value) {
    return trie.Add(key.data(), key.size(), value);
}

bool Get(const TrieTree<uint32_t>& trie, const std::string& key, uint32_t& value) {
    return trie.Get(key.data(), key.size(), value);
}

}  // namespace

TEST(TrieTree, AddsKeysOnceAndFindsThem) {
    TrieTree<uint32_t> trie;
    uint32_t value = 0;
    EXPECT_FALSE(Get(trie, "ab", value));
    EXPECT_TRUE(Add(trie, "ab", 7));
    // A repeated key is refused and the first value, 7, stays.
    EXPECT_FALSE(Add(trie, "ab", 9));
    ASSERT_TRUE(Get(trie, "ab", value));
    EXPECT_EQ(value, 7u);
    // Neither a prefix of a stored key nor a longer key is found, although "a" lies on the path to
    // "ab".
    EXPECT_FALSE(Get(trie, "a", value));
    EXPECT_FALSE(Get(trie, "abc", value));
    EXPECT_FALSE(Get(trie, "", value));
    EXPECT_TRUE(Add(trie, "", 3));
    ASSERT_TRUE(Get(trie, "", value));
    EXPECT_EQ(value, 3u);
    // The length 2 is given because the literal starts with a zero byte and would otherwise make
    // an empty string.
    EXPECT_TRUE(Add(trie, std::string("\0\xFF", 2), 4));
    ASSERT_TRUE(Get(trie, std::string("\0\xFF", 2), value));
    EXPECT_EQ(value, 4u);
    trie.Clear();
    EXPECT_FALSE(Get(trie, "ab", value));
}

TEST(TrieTree, NullKeysThrow) {
    TrieTree<uint32_t> trie;
    uint32_t value = 0;
    ExpectThrowWithText<std::logic_error>([&] { trie.Add(nullptr, 1, 0); },
                                          "TrieTree::Add() Pointer of key is nullptr.");
    ExpectThrowWithText<std::logic_error>([&] { trie.Get(nullptr, 1, value); },
                                          "TrieTree::Get() Pointer of key is nullptr.");
    // A null pointer is accepted with length 0, since it then stands for the empty key.
    EXPECT_TRUE(trie.Add(nullptr, 0, 1));
}

TEST(TrieTree, StoredForms) {
    TrieTree<uint32_t> trie;
    EXPECT_EQ(FormOf(trie), FormBuilder().U32(0).U32(0).Bytes());

    Add(trie, "", 5);
    EXPECT_EQ(FormOf(trie), FormBuilder().U32(1).U32(1).U32(0).U32(0).U8(1).U32(5).Bytes());

    // One byte: seven bit pairs and one pair of byte nodes; "a" is 0x61, so
    // its path ends on the second node of the pair.
    TrieTree<uint32_t> one;
    Add(one, "a", 9);
    FormBuilder expected;
    expected.U32(3).U32(15).U32(1).U32(0).U32(0);
    // Each entry is the index where the next pair starts, and 0 means no branch. The bits of 0x61
    // are taken from the highest down: 0 1 1 0 0 0 0 1. Starting at pair 1, the first seven lead
    // through entries 1, 4, 6, 7, 9, 11 and 13, whose value 1 is the start of the byte node pair.
    // The last bit, 1, selects node 1 + 1 = 2, which carries the flag and the value 9.
    const uint32_t bits[] = {0, 3, 0, 0, 5, 0, 7, 9, 0, 11, 0, 13, 0, 1, 0};
    for (uint32_t bit : bits) expected.U32(bit);
    expected.U8(0).U8(0).U8(1).U32(0).U32(0).U32(9);
    EXPECT_EQ(FormOf(one), expected.Bytes());
}

TEST(TrieTree, RoundTripIsByteIdenticalAndAnswersTheSame) {
    TrieTree<uint32_t> trie;
    std::vector<std::string> keys = {"", "a", "ab", "abc", "b", "\xE3\x81\x82", std::string(1, '\0'), "\xFF"};
    // 7919 and 1000 share no factor, so the 300 numbers all differ, and they come unsorted: k0,
    // k919, k838.
    for (int i = 0; i < 300; ++i) keys.push_back("k" + std::to_string(i * 7919 % 1000));
    for (size_t i = 0; i < keys.size(); ++i) Add(trie, keys[i], static_cast<uint32_t>(i * 3));
    const std::vector<uint8_t> form = FormOf(trie);

    TrieTree<uint32_t> copy;
    // FromStream must replace what the trie held, so this key has to be gone afterwards.
    Add(copy, "stale", 1);
    ConstMemoryStream stream(form.data(), form.size());
    copy.FromStream(stream);
    EXPECT_EQ(stream.GetPosition(), form.size());
    EXPECT_EQ(FormOf(copy), form);
    for (const std::string& key : keys) {
        uint32_t expected = 0;
        uint32_t actual = 0;
        ASSERT_EQ(Get(trie, key, expected), Get(copy, key, actual)) << key;
        EXPECT_EQ(actual, expected) << key;
    }
    uint32_t value = 0;
    EXPECT_FALSE(Get(copy, "stale", value));
    EXPECT_FALSE(Get(copy, "k", value));
    EXPECT_TRUE(Add(copy, "new", 1));
    EXPECT_TRUE(Get(copy, "new", value));
}
