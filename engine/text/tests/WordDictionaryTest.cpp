/*
 * Tests a table that lists id and value pairs under numeric keys, and a word dictionary whose
 * stored form contains two such tables next to a header, a pronunciation list and a string tree.
 * Dictionary text goes through ReadText, where a word map turns spellings into ids; candidates are
 * then fetched by id, so a test must keep the map it read with. Stored bytes go through Read and
 * are compared with what FormOf writes. Refused bytes raise StreamException and leave the object
 * empty, while malformed text makes the text read return false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/IdTable.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/WordDictionary.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::IdTableForm;
using nwsinger2::testing::StoredFormWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// A template so that the table and the dictionary share it; the type only needs a FromStream that
// takes the memory stream.
template <typename T>
void Read(T& object, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    object.FromStream(stream);
}

bool ReadText(WordDictionary& dictionary, const std::string& text, IStringIdMapper& words) {
    ConverterFromStringToInputStream stream(text);
    return dictionary.FromTextStream(stream, words);
}

// Keeps the order of the candidate list, so a test can compare it directly with the order of the
// lines in the text.
std::vector<std::string> Pronunciations(const WordDictionary& dictionary, uint64_t wordId) {
    std::vector<std::string> texts;
    const WordDictionary::CandidateList list = dictionary.GetCandidateList(wordId);
    for (uint64_t i = 0; i < list.GetSize(); ++i) texts.push_back(list.GetCandidate(i).GetPronunciation());
    return texts;
}

}  // namespace

TEST(IdTable, EmptyTableHasSizeOneAndNoEntries) {
    IdTable table;
    // The size counts key slots, and key 0 is present even in an empty table. The stored form does
    // not show that slot: it is two 64-bit counts of zero.
    EXPECT_EQ(table.GetSize(), 1u);
    EXPECT_EQ(table.GetResultList(0).GetSize(), 0u);
    EXPECT_EQ(FormOf(table), Bytes(16, 0));
}

TEST(IdTable, KeysOutsideTheTableReadAsKeyZero) {
    IdTable table;
    ASSERT_TRUE(table.Add(2, 10, 20));
    ASSERT_TRUE(table.Add(2, 11, 21));
    // The highest key decides the size: key 2 makes slots 0, 1 and 2.
    EXPECT_EQ(table.GetSize(), 3u);
    const IdTable::ResultList two = table.GetResultList(2);
    ASSERT_EQ(two.GetSize(), 2u);
    EXPECT_EQ(two.GetResult(1).GetId(), 11u);
    EXPECT_EQ(two.GetResult(1).GetValue(), 21u);
    // Keys 0 and 1 lie inside the table without entries, while 3 and 1000 lie outside and fall
    // back to key 0. Looking up an unknown key is therefore harmless as long as key 0 has no
    // entries.
    for (const uint64_t key : {uint64_t{0}, uint64_t{1}, uint64_t{3}, uint64_t{1000}}) {
        const IdTable::ResultList list = table.GetResultList(key);
        EXPECT_EQ(list.GetSize(), 0u) << key;
        // On an empty list even index 0 is out of range, so callers must check GetSize first.
        ExpectThrowWithText<std::out_of_range>([&] { list.GetResult(0); },
                                               "IdTable::ResultList::GetResult() Index is out of range.");
    }
}

TEST(IdTable, EntriesOfAKeyMustBeAddedTogether) {
    IdTable table;
    EXPECT_TRUE(table.Add(5, 1, 1));
    EXPECT_TRUE(table.Add(7, 2, 2));
    // The entries of a key form one run, described by a start and a count. Key 5's run ended when
    // key 7 was added, so a late entry is refused and key 5 keeps its single one. Key 7 is still
    // the last run and can grow.
    EXPECT_FALSE(table.Add(5, 3, 3));
    EXPECT_TRUE(table.Add(7, 4, 4));
    EXPECT_EQ(table.GetResultList(5).GetSize(), 1u);
    EXPECT_EQ(table.GetResultList(7).GetSize(), 2u);
}

TEST(IdTable, RoundTripIsByteIdentical) {
    IdTable table;
    table.Add(1, 4, 5);
    table.Add(3, 6, 7);
    table.Add(3, 8, 9);
    const Bytes form = FormOf(table);
    // The arrays are the count per key, the start per key, the ids and the values. Key 3 has count
    // 2 and start 1, so it owns the pairs (6, 7) and (8, 9); keys 0 and 2 have count 0 and start
    // 0.
    const Bytes expected = IdTableForm{{0, 1, 0, 2}, {0, 0, 0, 1}, {4, 6, 8}, {5, 7, 9}}.Write();
    EXPECT_EQ(form, expected);
    IdTable read;
    Read(read, form);
    EXPECT_EQ(FormOf(read), form);
    EXPECT_EQ(read.GetResultList(3).GetResult(1).GetValue(), 9u);
}

TEST(IdTable, RefusesRunsOutsideTheEntriesAndIsLeftEmpty) {
    struct Case {
        const char* what;
        Bytes form;
        const char* error;
    };
    // The last case is about overflow: 0xFFFFFFFF plus 2 wraps to 1 in 32 bits, which would look
    // like a valid end in a table of one entry. The sum must be formed in a wider type or avoided.
    const Case cases[] = {
        {"keys absent, entries present", StoredFormWriter().Put(uint64_t{0}).Put(uint64_t{2}).Bytes(),
         "IdTable::FromStream() Invalid format."},
        {"a run past the entries", IdTableForm{{0, 2}, {0, 0}, {1}, {1}}.Write(),
         "IdTable::FromStream() Entries of a key lie outside the table."},
        {"an offset past the entries", IdTableForm{{0, 1}, {0, 5}, {1, 2}, {1, 2}}.Write(),
         "IdTable::FromStream() Entries of a key lie outside the table."},
        {"an offset near the 32-bit limit", IdTableForm{{0, 2}, {0, 0xFFFFFFFF}, {1}, {1}}.Write(),
         "IdTable::FromStream() Entries of a key lie outside the table."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IdTable table;
        // An entry from before the read must vanish too, so a failed read clears the table rather
        // than restoring it.
        table.Add(1, 1, 1);
        ExpectThrowWithText<StreamException>([&] { Read(table, c.form); }, c.error);
        EXPECT_EQ(table.GetSize(), 1u);
        EXPECT_EQ(table.GetEntryCount(), 0u);
    }
}

TEST(WordDictionary, UserDictionaryLineWithQuotedAttribute) {
    StringIdMap words;
    WordDictionary dictionary;
    // The quotes keep the blank inside the value and are removed from it.
    ASSERT_TRUE(ReadText(dictionary, "apple [ae p l] POS=noun,SYLLABLE='a b'\n", words));
    const WordDictionary::CandidateList list = dictionary.GetCandidateList(words.Get("apple"));
    ASSERT_EQ(list.GetSize(), 1u);
    const WordDictionary::Candidate candidate = list.GetCandidate(0);
    EXPECT_EQ(candidate.GetPronunciation(), "ae p l");
    EXPECT_EQ(candidate.GetAttribute("POS"), "noun");
    EXPECT_EQ(candidate.GetAttribute("SYLLABLE"), "a b");
    // A missing attribute reads as an empty text, not as an error. The next check looks up a value
    // as if it were a name: only names may match.
    EXPECT_EQ(candidate.GetAttribute("STRESS"), "");
    EXPECT_EQ(candidate.GetAttribute("noun"), "");
}

TEST(WordDictionary, AttributeTexts) {
    struct Case {
        const char* text;
        bool accepted;
        const char* name;
        const char* value;
    };
    // In the quoting cases, 'it''s' has four quotes and ends outside them, so the comma after it
    // separates; 'x'y' has three and ends inside, so it is refused. A='' is accepted with its two
    // quotes as the value, whereas A= has no value and is refused.
    const Case cases[] = {
        {"", true, "POS", ""},
        {"POS=noun,", true, "POS", "noun"},        // a trailing comma ends the list
        {" POS = noun , X = 1 ", true, "X", "1"},  // blanks round names and values go
        {"A=\"x,y=z\"", true, "A", "x,y=z"},       // double quotes protect "," and "="
        {"A='it''s',B=2", true, "B", "2"},         // quotes toggle
        {"A=\"a\\\"b\"", true, "A", "a\\\"b"},     // an escaped quote stays, backslash kept
        {"A=''", true, "A", "''"},                 // two characters keep their quotes
        {"A='x'y'", false, "A", ""},               // ends inside quotes
        {"POS", false, "POS", ""},                 // a name without "="
        {"POS=noun,SYL", false, "POS", ""},        // a last name without "="
        {"POS=", false, "POS", ""},                // an empty value
        {"=noun", false, "", ""},                  // an empty name
        {"A=1=2", false, "A", ""},                 // a second "="
        {",A=1", false, "A", ""},                  // a comma without a name
        {"A=1,,B=2", false, "A", ""},              // two commas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WordDictionary dictionary;
        StringIdMap words;
        ASSERT_TRUE(ReadText(dictionary, "w [p]\n", words));
        // The next id is used so that the list holds nothing but the entry under test. Index 0 is
        // the pronunciation p read above.
        EXPECT_EQ(dictionary.AddEntry(words.Get("w") + 1, 0, c.text), c.accepted);
        const WordDictionary::CandidateList list = dictionary.GetCandidateList(words.Get("w") + 1);
        // A refused attribute text must leave no candidate behind, not one with half its
        // attributes.
        ASSERT_EQ(list.GetSize(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(list.GetCandidate(0).GetAttribute(c.name), c.value);
        }
    }
}

TEST(WordDictionary, AddEntryRefusesAPronunciationThatDoesNotExist) {
    WordDictionary dictionary;
    StringIdMap words;
    ASSERT_TRUE(ReadText(dictionary, "w [p]\n", words));
    // The list holds one pronunciation, at index 0, so 1 is the first index that does not exist.
    EXPECT_FALSE(dictionary.AddEntry(5, 1, ""));
}

TEST(WordDictionary, LinesOfOneWordKeepTheirFileOrder) {
    StringIdMap words;
    WordDictionary dictionary;
    // The lines of red and read alternate, although IdTable takes the entries of a key only
    // together. The candidates must still come out grouped by word and in file order. The text
    // also covers line ends with "\r", a blank line, comments after an entry, a tab before the
    // bracket and attributes directly after it.
    const std::string text =
        ";;; my words \r\n"
        "red [r eh d] POS=adj\r\n"
        "\n"
        "read [r iy d] POS=verb ;;; present\n"
        "red [r eh d d] ;;; a second one\n"
        ";;; a comment line\n"
        "read\t[r eh d]POS=verb,TENSE=past\n";
    ASSERT_TRUE(ReadText(dictionary, text, words));
    EXPECT_EQ(dictionary.GetHeader(), "my words");
    EXPECT_EQ(Pronunciations(dictionary, words.Get("red")), (std::vector<std::string>{"r eh d", "r eh d d"}));
    EXPECT_EQ(Pronunciations(dictionary, words.Get("read")), (std::vector<std::string>{"r iy d", "r eh d"}));
    const WordDictionary::CandidateList read = dictionary.GetCandidateList(words.Get("read"));
    // Attributes belong to one candidate, so the past tense of the second line must not show up on
    // the first.
    EXPECT_EQ(read.GetCandidate(0).GetAttribute("TENSE"), "");
    EXPECT_EQ(read.GetCandidate(1).GetAttribute("TENSE"), "past");
    // What follows ";;;" is a comment, so this line has no attributes at all.
    EXPECT_EQ(dictionary.GetCandidateList(words.Get("red")).GetCandidate(1).GetAttribute("POS"), "");
    EXPECT_EQ(dictionary.GetCandidateList(0).GetSize(), 0u);
}

TEST(WordDictionary, HeaderOnlyOnTheFirstLine) {
    StringIdMap words;
    WordDictionary dictionary;
    // On a later line ";;;" starts an ordinary comment, which is dropped without touching the
    // header.
    ASSERT_TRUE(ReadText(dictionary, "a [x]\n;;; not a header\n", words));
    EXPECT_EQ(dictionary.GetHeader(), "");
    EXPECT_EQ(Pronunciations(dictionary, words.Get("a")), (std::vector<std::string>{"x"}));
}

TEST(WordDictionary, MalformedLinesFailTheRead) {
    // The last text has both brackets but in the wrong order, so finding each one somewhere in the
    // line is not enough.
    const char* texts[] = {
        "word\n",        // no pronunciation at all
        "word x]\n",     // no "["
        "word [x\n",     // no "]"
        "word [x] A\n",  // an attribute without "="
        "]word [x\n",    // "]" only before the "["
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        StringIdMap words;
        WordDictionary dictionary;
        EXPECT_FALSE(ReadText(dictionary, text, words));
    }
}

TEST(WordDictionary, BinaryRoundTripIsByteIdentical) {
    StringIdMap words;
    WordDictionary dictionary;
    // The lines of b stand on both sides of a, and one value contains a comma, so grouping and
    // quoting both have to survive the round trip.
    ASSERT_TRUE(ReadText(dictionary, ";;; header\nb [p1] POS=a,X=\"q,r\"\na [p2]\nb [p3] POS=c\n", words));
    const Bytes form = FormOf(dictionary);
    WordDictionary read;
    Read(read, form);
    EXPECT_EQ(FormOf(read), form);
    EXPECT_EQ(read.GetHeader(), "header");
    // The stored form knows words by id only, so the map from the text read is still needed to
    // look them up.
    EXPECT_EQ(Pronunciations(read, words.Get("b")), (std::vector<std::string>{"p1", "p3"}));
    EXPECT_EQ(read.GetCandidateList(words.Get("b")).GetCandidate(0).GetAttribute("X"), "q,r");
    EXPECT_EQ(read.GetCandidateList(words.Get("b")).GetCandidate(1).GetAttribute("POS"), "c");
}

TEST(WordDictionary, HeaderStopsAtItsFirstZeroByte) {
    StringIdTree strings;
    // This is the order of the stored form: header length and bytes, pronunciations, word table,
    // attribute table, string tree. The length counts all 4 header bytes, so the c after the zero
    // byte is consumed and the next part starts in the right place, though the header shown is
    // just "ab".
    const Bytes form = StoredFormWriter()
                           .Put(uint32_t{4})
                           .PutBytes(std::string("ab\0c", 4))
                           .PutStringList({})
                           .PutForm(IdTableForm{}.Write())
                           .PutForm(IdTableForm{}.Write())
                           .PutForm(FormOf(strings))
                           .Bytes();
    WordDictionary dictionary;
    Read(dictionary, form);
    EXPECT_EQ(dictionary.GetHeader(), "ab");
}

TEST(WordDictionary, RefusesEntriesThatPointNowhereAndIsLeftEmpty) {
    StringIdTree strings;
    // The only string gets id 1, so in the cases below 2 and 9 are past the end.
    strings.Add("POS");
    struct Case {
        const char* what;
        // Under each word id: the pronunciation index as the id, the key into the attribute table
        // as the value.
        IdTableForm words;
        // Under each attribute key: the string id of the name, then that of the value.
        IdTableForm attributes;
        const char* error;
    };
    // In the second case word 1 uses pronunciation 0 and attribute key 1, whose entry (1, 2) has a
    // valid name and a value past the strings. The third case swaps this round with the entry (9,
    // 1), so both halves of an entry are checked.
    const Case cases[] = {
        {"a pronunciation index past the list",
         {{0, 1}, {0, 0}, {1}, {0}},
         {},
         "WordDictionary::FromStream() Pronunciation index is out of range."},
        {"an attribute value past the strings",
         {{0, 1}, {0, 0}, {0}, {1}},
         {{0, 1}, {0, 0}, {1}, {2}},
         "WordDictionary::FromStream() Attribute string id is out of range."},
        {"an attribute name past the strings",
         {{0, 1}, {0, 0}, {0}, {1}},
         {{0, 1}, {0, 0}, {9}, {1}},
         "WordDictionary::FromStream() Attribute string id is out of range."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes form = StoredFormWriter()
                               .Put(uint32_t{1})
                               .PutBytes("h")
                               .PutStringList({"p"})
                               .PutForm(c.words.Write())
                               .PutForm(c.attributes.Write())
                               .PutForm(FormOf(strings))
                               .Bytes();
        WordDictionary dictionary;
        ExpectThrowWithText<StreamException>([&] { Read(dictionary, form); }, c.error);
        // The header h comes first in the form, so finding it empty shows that the parts before
        // the faulty table are dropped too.
        EXPECT_EQ(dictionary.GetHeader(), "");
        EXPECT_EQ(dictionary.GetCandidateList(1).GetSize(), 0u);
    }
}

TEST(WordDictionary, ShortStreamLeavesTheDictionaryEmpty) {
    StringIdMap words;
    WordDictionary dictionary;
    ASSERT_TRUE(ReadText(dictionary, ";;; h\na [x] P=1\n", words));
    Bytes form = FormOf(dictionary);
    // The cut falls at the end of the form, behind the header and the word entries, which must
    // nevertheless not remain in the object.
    form.resize(form.size() - 3);
    WordDictionary read;
    EXPECT_THROW(Read(read, form), StreamException);
    EXPECT_EQ(read.GetHeader(), "");
    EXPECT_EQ(read.GetCandidateList(words.Get("a")).GetSize(), 0u);
}
