/*
 * Checks the numbering and storage of a StringIdMap: new texts get dense ids from 1, id 0 stands
 * for the empty text, and the stored form is a plain string list. Stored bytes come from
 * StoredFormWriter or FormOf and go back in through Read, so the tests can also see what a refused
 * or shortened list leaves in the map.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::StoredFormWriter;
using Bytes = std::vector<uint8_t>;

namespace {

void Read(StringIdMap& map, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    map.FromStream(stream);
}

}  // namespace

TEST(StringIdMap, AddGivesDenseIdsAndZeroForTheEmptyText) {
    StringIdMap map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 0u);
    EXPECT_EQ(map.Add(""), 0u);
    EXPECT_EQ(map.Add("noun"), 1u);
    EXPECT_EQ(map.Add("verb"), 2u);
    EXPECT_EQ(map.Add("noun"), 1u);
    EXPECT_EQ(map.GetSize(), 2u);
    EXPECT_FALSE(map.IsEmpty());
    EXPECT_EQ(map.Get("verb"), 2u);
    EXPECT_EQ(map.Get("adj"), 0u);
    EXPECT_EQ(map.Get(""), 0u);
    EXPECT_STREQ(map.GetString(1), "noun");
    // With two texts stored, id 3 is past the end and reads as the empty text, just like id 0.
    EXPECT_STREQ(map.GetString(3), "");
    EXPECT_STREQ(map.GetString(0), "");
}

TEST(StringIdMap, RoundTripIsTheStringListForm) {
    StringIdMap map;
    map.Add("b");
    map.Add("a");
    const Bytes form = FormOf(map);
    // A text's place in the list is its id, so "b" must stay ahead of "a" instead of being sorted.
    EXPECT_EQ(form, StoredFormWriter().PutStringList({"", "b", "a"}).Bytes());
    StringIdMap read;
    Read(read, form);
    EXPECT_EQ(read.Get("a"), 2u);
    EXPECT_EQ(FormOf(read), form);
}

TEST(StringIdMap, ListOfOnlyTheEmptyTextIsNotEmpty) {
    StringIdMap map;
    Read(map, StoredFormWriter().PutStringList({""}).Bytes());
    // The loaded empty text counts for IsEmpty but not for GetSize, so the two can disagree.
    EXPECT_FALSE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 0u);
}

TEST(StringIdMap, DuplicateTextsAreRefusedAndClearTheMap) {
    StringIdMap map;
    map.Add("x");
    ExpectThrowWithText<StreamException>(
        [&] {
            Read(map, StoredFormWriter().PutStringList({"", "a", "a"}).Bytes());
        },
        "StringIdMap::FromStream() Failed to add string to map.");
    // The failed load also drops the older "x", and numbering starts again at 1.
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 0u);
    EXPECT_EQ(map.Get("a"), 0u);
    EXPECT_EQ(map.Get("x"), 0u);
    EXPECT_EQ(map.Add("y"), 1u);
}

TEST(StringIdMap, BrokenListLeavesTheMapEmptyAndStillUsable) {
    StringIdMap map;
    map.Add("x");
    Bytes form = StoredFormWriter().PutStringList({"", "a"}).Bytes();
    form.pop_back();
    EXPECT_THROW(Read(map, form), StreamException);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_STREQ(map.GetString(0), "");
    EXPECT_STREQ(map.GetString(5), "");
    EXPECT_EQ(map.GetSize(), 0u);
    // Id 0 stays the empty text.
    EXPECT_EQ(map.Add("y"), 1u);
}
