/*
 * Checks three string containers: a list stored with offsets and terminators, a bitwise tree that
 * numbers strings, and a list of slots with a limited text width. For the first two, the exact
 * stored bytes are compared with forms built by hand, and forms are read back into objects that
 * already hold something. The slot list is mostly tested for sharing: several slots may use one
 * stored text, and a write to one slot must not show in another or in a copy. Long random runs
 * compare it with plain strings after every step.
 */
#include <gtest/gtest.h>


#include <cstdint>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamableStringList.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;

namespace {

// Reads the object from its stored form and checks that the form was used up to its last byte,
// which catches a reader that stops early even when the object looks right.
template <typename Readable>
void ReadForm(Readable& object, const std::vector<uint8_t>& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    object.FromStream(stream);
    EXPECT_EQ(stream.GetPosition(), bytes.size());
}

// Words that share prefixes, end inside one another, differ in their last
// bit, and include multibyte text; deterministic, so the form is too.
std::vector<std::string> MakeWords() {
    std::vector<std::string> words = {
        "a",        "ab",   "abc",      "b",  "ba", "`", "aa", "\xE3\x81\x82", "\xE3\x81\x83",
        "\xE3\x81", "\x7F", "\xFF\xFF", "zz", "z"};
    // Unsigned arithmetic wraps by definition, so this generator gives the same words on every
    // platform. The draws use the bits from 16 up because the low bits of such a generator repeat
    // after short cycles.
    uint32_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        std::string word;
        state = state * 1103515245u + 12345u;
        // Lengths run from 1 to 7 and letters from 'a' to 'd', so the words overlap heavily in
        // their beginnings.
        const int length = 1 + (state >> 16) % 7;
        for (int j = 0; j < length; ++j) {
            state = state * 1103515245u + 12345u;
            word += static_cast<char>('a' + (state >> 16) % 4);
        }
        words.push_back(word);
    }
    return words;
}


// A list and the plain strings it should hold, changed together and compared
// after every step.
class ListBesideItsTexts {
public:
    void Set(uint64_t index, const std::string& text) {
        // An index past the end makes the list grow, and TextAt() grows the plain strings the same
        // way: writing slot 5 of a two-slot list leaves six slots in both.
        list.Set(index, text.c_str());
        TextAt(index) = text;
    }
    // The slot takes another slot's text straight from the list, written again or shared.
    void TakeFrom(uint64_t index, uint64_t from, bool share) {
        // Copied rather than referenced, since TextAt() may resize the vector and move its
        // strings. The caller must pass a slot that exists.
        const std::string text = expected[from];
        if (share)
            list.Share(index, from);
        else
            list.Set(index, list.Get(from));
        TextAt(index) = text;
    }
    void Resize(uint64_t count) {
        list.Resize(count);
        expected.resize(count);
    }
    // Goes through the copy constructor and then an assignment from the temporary, so later steps
    // work on copied storage.
    void Copy() { list = FixedLengthStringList(list); }
    void Pack() { list.Pack(); }
    uint64_t Count() const { return expected.size(); }
    // An ASSERT only leaves this method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop their own loop.
    void Check(int step) const {
        ASSERT_EQ(list.GetCount(), expected.size()) << "step " << step;
        for (uint64_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list.Get(i), expected[i]) << "step " << step;
    }

private:
    std::string& TextAt(uint64_t index) {
        if (index >= expected.size()) expected.resize(index + 1);
        return expected[index];
    }

    FixedLengthStringList list;
    std::vector<std::string> expected;
};

}  // namespace

TEST(StreamableStringList, AddsAndStoresStringsWithTerminators) {
    StreamableStringList list;
    EXPECT_EQ(list.Add("ab"), 0u);
    EXPECT_EQ(list.Add(""), 1u);
    // The text is cut at its zero byte: only "c" is stored, as the form below shows.
    EXPECT_EQ(list.Add(std::string("c\0d", 3)), 2u);
    EXPECT_STREQ(list.Get(0), "ab");
    EXPECT_STREQ(list.Get(1), "");
    EXPECT_STREQ(list.Get(2), "c");
    EXPECT_EQ(list.GetLength(0), 2u);
    EXPECT_THROW(list.Get(3), std::out_of_range);

    // Three strings, six bytes of text, then the start of each string: "ab" with its terminator
    // takes 3 bytes and "" takes 1, so the starts are 0, 3 and 4.
    const auto expected = FormBuilder().U64(3).U64(6).U64(0).U64(3).U64(4).Text(std::string("ab\0\0c\0", 6)).Bytes();
    EXPECT_EQ(FormOf(list), expected);

    StreamableStringList copy;
    // Content from before the read must be gone afterwards, not kept in front of the new strings.
    copy.Add("old");
    ReadForm(copy, expected);
    ASSERT_EQ(copy.GetCount(), 3u);
    EXPECT_STREQ(copy.Get(2), "c");
    EXPECT_EQ(FormOf(copy), expected);
}

TEST(StreamableStringList, EmptyFormIsTwoZeroCounts) {
    StreamableStringList list;
    EXPECT_EQ(FormOf(list), FormBuilder().U64(0).U64(0).Bytes());
    list.Add("x");
    ReadForm(list, FormBuilder().U64(0).U64(0).Bytes());
    EXPECT_EQ(list.GetCount(), 0u);
}

// Ids start at 1 because 0 has two other uses: it is the id of the empty string and the answer for
// a string that is not in the tree. Adding a known string returns its old id.
TEST(StringIdTree, NumbersStringsInInsertionOrder) {
    StringIdTree tree;
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.Add("a"), 1u);
    EXPECT_EQ(tree.Add("b"), 2u);
    EXPECT_EQ(tree.Add("a"), 1u);
    EXPECT_EQ(tree.Add(""), 0u);
    EXPECT_FALSE(tree.IsEmpty());
    EXPECT_EQ(tree.Get("c"), 0u);
    EXPECT_EQ(tree.Get(""), 0u);
    EXPECT_STREQ(tree.GetString(0), "");
    EXPECT_STREQ(tree.GetString(2), "b");
    EXPECT_EQ(tree.GetSize(), 2u);
    // The size leaves out the empty string, so with two strings id 2 is still valid and 3 is the
    // first one refused.
    ExpectThrowWithText<std::out_of_range>([&] { tree.GetString(3); }, "StringIdTree::GetString() Id is out of range.");
}

// "a" ends at a point the tree already passes through on its way to "ab", so its id goes on an
// inner node. "abc" runs on past a stored string and "aa" branches off from one; neither may be
// reported as found.
TEST(StringIdTree, AStringEndingWhereAnotherContinuesStaysFindable) {
    StringIdTree tree;
    EXPECT_EQ(tree.Add("ab"), 1u);
    EXPECT_EQ(tree.Add("a"), 2u);
    EXPECT_EQ(tree.Get("ab"), 1u);
    EXPECT_EQ(tree.Get("a"), 2u);
    EXPECT_EQ(tree.Get("abc"), 0u);
    EXPECT_EQ(tree.Get("aa"), 0u);
}

TEST(StringIdTree, NodeArrayLayoutFollowsTheAddOrder) {
    // "a" and "b" share their first six bits: "a" is pushed down node by node
    // until the seventh bit tells them apart, and lands before "b".
    StringIdTree tree;
    tree.Add("a");
    tree.Add("b");
    // After entry 0 come groups of three: id, next node for a one bit, next node for a zero bit.
    // Both letters begin with the bits 011000, which lead from node 1 through 4, 7, 10, 13 and 16
    // to 19. There the zero bit of "a" goes to 22, holding id 1, and the one bit of "b" goes to
    // 25, holding id 2.
    const int32_t nodes[] = {0, 0, 0, 4, 0, 7, 0, 0, 10, 0, 0, 0, 13, 0, 0, 16, 0, 0, 19, 0, 25, 22, 1, 0, 0, 2, 0, 0};
    FormBuilder expected;
    // The strings come first, with the empty string at index 0 so that an id is also an index. The
    // node array follows, led by its length of 28 entries, which is 1 + 9 * 3.
    expected.U64(3).U64(5).U64(0).U64(1).U64(3).Text(std::string("\0a\0b\0", 5)).U32(28);
    for (int32_t node : nodes) expected.I32(node);
    EXPECT_EQ(FormOf(tree), expected.Bytes());
}

// A fresh tree already stores the empty string, one terminator byte at offset 0, but has no nodes.
TEST(StringIdTree, FreshTreeForm) {
    StringIdTree tree;
    EXPECT_EQ(FormOf(tree), FormBuilder().U64(1).U64(1).U64(0).U8(0).U32(0).Bytes());
}

TEST(StringIdTree, RoundTripIsByteIdenticalAndAnswersTheSame) {
    const std::vector<std::string> words = MakeWords();
    StringIdTree first;
    StringIdTree second;
    std::vector<uint32_t> ids;
    for (const std::string& word : words) {
        ids.push_back(first.Add(word));
        second.Add(word);
    }
    const std::vector<uint8_t> form = FormOf(first);
    // Two trees fed the same words must give the same bytes, so the form may depend on nothing but
    // the words and their order.
    EXPECT_EQ(FormOf(second), form);

    StringIdTree copy;
    copy.Add("stale");
    ReadForm(copy, form);
    EXPECT_EQ(FormOf(copy), form);
    EXPECT_EQ(copy.GetSize(), first.GetSize());
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(copy.Get(words[i]), ids[i]) << words[i];
        EXPECT_EQ(copy.GetString(ids[i]), words[i]);
        // No word contains 'q', so these lookups follow a stored word to its end and then miss;
        // the copy has to answer as the original does.
        EXPECT_EQ(copy.Get(words[i] + "q"), first.Get(words[i] + "q")) << words[i];
    }
    // The copy goes on numbering where the original stopped.
    EXPECT_EQ(copy.Add("fresh word"), first.Add("fresh word"));
    EXPECT_EQ(FormOf(copy), FormOf(first));
}

TEST(StringIdTree, ClearLeavesOnlyTheEmptyString) {
    StringIdTree tree;
    tree.Add("x");
    tree.Clear();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.GetSize(), 0u);
    EXPECT_EQ(tree.Get("x"), 0u);
    // Clear() also restarts the numbering, so the next string gets id 1 again.
    EXPECT_EQ(tree.Add("y"), 1u);
}

TEST(FixedLengthStringList, SlotsHoldTextsUpToTheWidth) {
    FixedLengthStringList list;
    EXPECT_EQ(list.GetWidth(), 32u);
    // 33 characters are one too many. The exception comes after the list has grown to reach slot
    // 3, so four empty slots remain.
    ExpectThrowWithText<std::runtime_error>([&] { list.Set(3, std::string(33, 'x').c_str()); },
                                            "Context size is too large");
    ASSERT_EQ(list.GetCount(), 4u);
    for (uint64_t i = 0; i < 4; ++i) EXPECT_STREQ(list.Get(i), "");

    // Exactly 32 characters still fit; the terminator is not counted in the width.
    const std::string full(32, 'y');
    list.Set(0, full.c_str());
    EXPECT_EQ(list.Get(0), full);
    list.Set(0, "ab");
    EXPECT_STREQ(list.Get(0), "ab");
    list.Add("tail");
    EXPECT_EQ(list.GetCount(), 5u);
    EXPECT_STREQ(list.Get(4), "tail");

    const FixedLengthStringList copy(list);
    EXPECT_STREQ(copy.Get(4), "tail");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_STREQ(copy.Get(0), "ab");
}

TEST(FixedLengthStringList, KeepsEverySlotThroughReplacementsShrinksAndCopiesFromItself) {
    // Random sets (longer, shorter, empty, from another slot of the same list),
    // resizes and copies, checked against plain strings after every step.
    std::mt19937 random(7);
    ListBesideItsTexts list;
    // The seed is fixed, so the step number in a failure message leads back to the same state.
    for (int step = 0; step < 5000; ++step) {
        const uint64_t index = random() % 40;
        switch (random() % 6) {
            case 0:
            // Lengths run from 0 to 32, so the width is reached but never exceeded and no Set() is
            // expected to throw.
            case 1: list.Set(index, std::string(random() % 33, static_cast<char>('a' + random() % 26))); break;
            case 2: list.Set(index, ""); break;
            case 3:
                // A resize to 0 can empty the list, and the remainder by a count of 0 would be
                // undefined. The text handed to Set() points into the list itself, so it must
                // survive the list moving or overwriting its storage.
                if (list.Count() > 0) list.TakeFrom(index, random() % list.Count(), false);
                break;
            case 4: list.Resize(index); break;
            case 5: list.Copy(); break;
        }
        ASSERT_NO_FATAL_FAILURE(list.Check(step));
    }
}

TEST(FixedLengthStringList, MovingTakesTheSlotsAndLeavesTheSourceEmpty) {
    FixedLengthStringList source;
    source.Add("ab");
    source.Add("cd");
    FixedLengthStringList moved(std::move(source));
    ASSERT_EQ(moved.GetCount(), 2u);
    EXPECT_STREQ(moved.Get(1), "cd");
    // The list promises more than the standard asks of a moved-from object: it is empty and, as
    // the end of the test shows, can be filled again.
    EXPECT_EQ(source.GetCount(), 0u);

    FixedLengthStringList assigned;
    assigned.Add("old");
    assigned = std::move(moved);
    ASSERT_EQ(assigned.GetCount(), 2u);
    EXPECT_STREQ(assigned.Get(0), "ab");
    EXPECT_EQ(moved.GetCount(), 0u);
    source.Add("again");
    EXPECT_STREQ(source.Get(0), "again");
}

TEST(FixedLengthStringList, APackedListKeepsEachDistinctTextOnceAndItsSlotsApart) {
    FixedLengthStringList list;
    const char* values[] = {"xx", "1", "0", "10"};
    for (uint64_t i = 0; i < 118; ++i) list.Set(i, values[i % 4]);
    // Writing slot 200 makes the list 201 slots long; slots 118 to 200 are empty and share one
    // stored empty text.
    list.Set(200, "");
    list.Pack();
    // The shared empty text and "xx", "1", "0", "10" with their terminators.
    EXPECT_EQ(list.GetTextBytes(), 1u + 3 + 2 + 2 + 3);
    ASSERT_EQ(list.GetCount(), 201u);
    for (uint64_t i = 0; i < 118; ++i) ASSERT_STREQ(list.Get(i), values[i % 4]) << i;

    // Slots 0 and 4 share "xx": writing a shorter text into one leaves the
    // other, and so do a copy and a longer text.
    list.Set(0, "y");
    EXPECT_STREQ(list.Get(0), "y");
    EXPECT_STREQ(list.Get(4), "xx");
    const FixedLengthStringList copy(list);
    // Slot 8 also shares "xx". The longer text needs room of its own, and the copy made just
    // before must keep the old one.
    list.Set(8, "abc");
    EXPECT_STREQ(list.Get(4), "xx");
    EXPECT_STREQ(copy.Get(8), "xx");
    // Starts at 9 because slots 0 and 8 have been rewritten by now.
    for (uint64_t i = 9; i < 118; ++i) ASSERT_STREQ(list.Get(i), values[i % 4]) << i;
}

TEST(FixedLengthStringList, TextsBeyondWhatTheListHoldsAreRefusedAndTheSlotKeepsItsText) {
    // Distinct texts of the full width fill 64 KiB after about 1985 slots.
    const auto fullWidth = [](uint64_t i) {
        // The number comes first and 'a' fills up to the full width, so no two slots hold the same
        // text and nothing can be saved by sharing.
        std::string text = std::to_string(i);
        text.resize(FixedLengthStringList::kDefaultWidth, 'a');
        return text;
    };
    FixedLengthStringList list;
    uint64_t count = 0;
    // Stops as soon as one more full-width text with its terminator would pass the limit, so the
    // next Set() has to be refused.
    while (list.GetTextBytes() + FixedLengthStringList::kDefaultWidth + 1 <= FixedLengthStringList::kMostTextBytes) {
        list.Set(count, fullWidth(count).c_str());
        ++count;
    }
    ASSERT_GE(count, 1900u);
    ExpectThrowWithText<std::length_error>([&] { list.Set(count, fullWidth(count).c_str()); },
                                           "Context list is too large");
    // As with a text that is too wide, the refused slot exists afterwards and is empty.
    EXPECT_STREQ(list.Get(count), "");
    for (uint64_t i = 0; i < count; ++i) ASSERT_EQ(list.Get(i), fullWidth(i)) << i;
    // Texts that fit where the old ones were and emptied slots still go in,
    // and the room an emptied slot leaves takes a new text.
    list.Set(3, fullWidth(count + 1).c_str());
    // This frees the 33 bytes that the next Set() needs for the text refused above, so the two
    // lines must stay in this order.
    list.Set(5, "");
    list.Set(count, fullWidth(count).c_str());
    EXPECT_EQ(list.Get(3), fullWidth(count + 1));
    EXPECT_STREQ(list.Get(5), "");
    EXPECT_EQ(list.Get(count), fullWidth(count));
    EXPECT_EQ(list.Get(count - 1), fullWidth(count - 1));
}

TEST(FixedLengthStringList, SlotsSharingTextsGoFarBeyondWhatTheirTextsWouldTakeApart) {
    // 5000 slots of one full-width text would take 165 000 bytes apart.
    const std::string text(FixedLengthStringList::kDefaultWidth, 'z');
    FixedLengthStringList list;
    // Pack() is not called here. Unshared, these texts would hit the limit after about 1985 slots,
    // so Set() itself must get equal texts shared in time.
    for (uint64_t i = 0; i < 5000; ++i) list.Set(i, text.c_str());
    list.Set(4999, "end");
    EXPECT_LE(list.GetTextBytes(), FixedLengthStringList::kMostTextBytes);
    for (uint64_t i = 0; i < 4999; ++i) ASSERT_EQ(list.Get(i), text) << i;
    EXPECT_STREQ(list.Get(4999), "end");
    list.Pack();
    // The empty text takes 1 byte, the full-width text 32 + 1 and "end" 3 + 1, which makes 38.
    EXPECT_EQ(list.GetTextBytes(), 1u + text.size() + 1 + 4);
}

TEST(FixedLengthStringList, PackedListsKeepEverySlotThroughSetsSharesCopiesAndPacks) {
    // As above, on short texts that repeat, with packs in between.
    std::mt19937 random(11);
    const std::string full(FixedLengthStringList::kDefaultWidth, 'w');
    // The texts include beginnings of one another, pairs that differ only in the last letter, the
    // empty text and one of full width.
    const char* values[] = {"", "a", "b", "ab", "ba", "xx", "abc", "abcd", "abce", "0", "10", "4/4", full.c_str()};
    ListBesideItsTexts list;
    for (int step = 0; step < 5000; ++step) {
        const uint64_t index = random() % 60;
        switch (random() % 5) {
            case 0:
            case 1: list.Set(index, values[random() % std::size(values)]); break;
            case 2:
                if (list.Count() > 0) list.TakeFrom(index, random() % list.Count(), false);
                break;
            case 3:
                if (random() % 2 == 0)
                    list.Pack();
                else if (list.Count() > 0)
                    list.TakeFrom(index, random() % list.Count(), true);
                break;
            case 4:
                // Only one in four of these steps resizes, so the list is usually long enough for
                // sharing to happen.
                if (random() % 4 == 0)
                    list.Resize(index);
                else
                    list.Copy();
                break;
        }
        ASSERT_NO_FATAL_FAILURE(list.Check(step));
    }
}

TEST(FixedLengthStringList, ASharedSlotTakesTheTextOnceAndKeepsItApartFromLaterWrites) {
    FixedLengthStringList list;
    list.Set(0, "abc");
    const size_t bytes = list.GetTextBytes();
    // Slot 5 lies past the end, so the list grows to six slots. Neither the shared text nor the
    // empty slots between add any text bytes.
    list.Share(5, 0);
    list.Share(1, 0);
    EXPECT_EQ(list.GetCount(), 6u);
    EXPECT_EQ(list.GetTextBytes(), bytes);
    EXPECT_STREQ(list.Get(5), "abc");
    EXPECT_STREQ(list.Get(4), "");
    // "ab" is shorter than the shared "abc", so writing it in place would look possible but would
    // change slots 0 and 5 too.
    list.Set(1, "ab");
    list.Set(0, "x");
    EXPECT_STREQ(list.Get(0), "x");
    EXPECT_STREQ(list.Get(1), "ab");
    EXPECT_STREQ(list.Get(5), "abc");
    // Slot 6 is one past the last. The refusal must come before any change, so the count stays at
    // 6.
    ExpectThrowWithText<std::out_of_range>([&] { list.Share(2, 6); }, "FixedLengthStringList::Share() no such slot");
    EXPECT_EQ(list.GetCount(), 6u);
    // Many rewrites of a list that shares: its texts stay bounded.
    const std::string full(FixedLengthStringList::kDefaultWidth, 'q');
    // Since 6 is even, i % 6 and i % 2 agree: slots 0, 2 and 4 get the full text and slots 1, 3
    // and 5 get "r". Kept without reuse, the 5000 full texts alone would take 165,000 bytes.
    for (int i = 0; i < 10000; ++i) list.Set(static_cast<uint64_t>(i % 6), i % 2 == 0 ? full.c_str() : "r");
    EXPECT_LE(list.GetTextBytes(), 1024u);
    EXPECT_EQ(list.Get(4), full);
    EXPECT_STREQ(list.Get(5), "r");
}

// Lists made alike lie alike; a text or slot otherwise does not.
TEST(FixedLengthStringList, ListsMadeAlikeLieAlike) {
    // Builds three slots whose first two read "xx", either sharing one text or added separately.
    // Lists are compared below only with others built the same way, so nothing is settled about a
    // shared list against an unshared one.
    const auto made = [](bool shared, const char* last) {
        FixedLengthStringList list;
        list.Add("xx");
        if (shared) {
            list.Share(1, 0);
        } else {
            list.Add("xx");
        }
        list.Add(last);
        list.Pack();
        return list;
    };
    EXPECT_TRUE(made(true, "a").LiesAlike(made(true, "a")));
    EXPECT_TRUE(made(false, "a").LiesAlike(made(false, "a")));
    EXPECT_FALSE(made(true, "a").LiesAlike(made(true, "b")));
    EXPECT_FALSE(made(true, "a").LiesAlike(made(true, "ab")));
    FixedLengthStringList longer = made(true, "a");
    // The extra slot is empty and adds no visible text, yet the slot count alone must make the
    // lists differ.
    longer.Add("");
    EXPECT_FALSE(made(true, "a").LiesAlike(longer));
}
