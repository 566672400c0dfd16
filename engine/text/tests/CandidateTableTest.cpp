/*
 * Feeds stored candidate tables to CandidateTable and checks lookups, index errors, rewriting and
 * refused input. A CandidateTableForm gives counts, offsets, ids and scores, Write turns it into
 * bytes, and Read passes those bytes to FromStream. The cases separate two outcomes on a table
 * that is already filled: an empty form keeps the old contents, while a refused form drops them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/CandidateTable.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::CandidateTableForm;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using Bytes = std::vector<uint8_t>;

namespace {

void Read(CandidateTable& table, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    table.FromStream(stream);
}

// Key 0 has no candidates, key 1 two, key 2 one.
CandidateTableForm ThreeKeys() {
    // A key's run starts at its offset and is as long as its count: key 1 has offset 0 and count
    // 2, so ids 10 and 11, and key 2 has offset 2 and count 1, so id 12.
    return CandidateTableForm{{0, 2, 1}, {0, 0, 2}, {10, 11, 12}, {-0.5, -1.5, -2.5}};
}

}  // namespace

TEST(CandidateTable, CandidatesOfAKey) {
    CandidateTable table;
    Read(table, ThreeKeys().Write());
    EXPECT_EQ(table.GetCandidateCount(1), 2u);
    const NgramCandidate second = table.GetCandidate(1, 1);
    EXPECT_EQ(second.id, 11u);
    EXPECT_EQ(second.score, -1.5);
    EXPECT_EQ(table.GetCandidate(2, 0).id, 12u);
}

TEST(CandidateTable, KeyBeyondTheTableHasNoCandidatesAndCannotBeIndexed) {
    CandidateTable table;
    Read(table, ThreeKeys().Write());
    EXPECT_EQ(table.GetCandidateCount(3), 0u);
    // The count of an unknown key is a plain 0, but indexing it throws. The message names the key
    // index here and the candidate index for key 0, which is in the table with an empty run.
    ExpectThrowWithText<std::logic_error>([&] { table.GetCandidate(3, 0); },
                                          "CandidateTable::GetCandidate() Key index is too large.");
    EXPECT_EQ(table.GetCandidateCount(0), 0u);
    ExpectThrowWithText<std::logic_error>([&] { table.GetCandidate(0, 0); },
                                          "CandidateTable::GetCandidate() Candidate index is too large.");
    ExpectThrowWithText<std::logic_error>([&] { table.GetCandidate(1, 2); },
                                          "CandidateTable::GetCandidate() Candidate index is too large.");
}

TEST(CandidateTable, RoundTripIsByteIdentical) {
    // The last form has two keys and no candidates, so it must not be folded into the form without
    // keys.
    for (const CandidateTableForm& form :
         {ThreeKeys(), CandidateTableForm{}, CandidateTableForm{{0, 0}, {0, 0}, {}, {}}}) {
        CandidateTable table;
        Read(table, form.Write());
        EXPECT_EQ(FormOf(table), form.Write());
    }
}

TEST(CandidateTable, EmptyFormLeavesTheTableAsItWas) {
    CandidateTable table;
    Read(table, ThreeKeys().Write());
    Read(table, CandidateTableForm{}.Write());
    EXPECT_EQ(table.GetCandidateCount(1), 2u);
}

TEST(CandidateTable, RefusedFormsLeaveTheTableEmpty) {
    struct Case {
        const char* what;
        Bytes form;
        const char* error;
    };
    // In the wrapping case key 1 starts at 2^64 - 1 and has 2 candidates; the unsigned sum is 1,
    // which would pass a plain comparison with the 2 stored candidates.
    const Case cases[] = {
        {"candidates without keys", nwsinger2::testing::StoredFormWriter().Put(uint64_t{0}).Put(uint64_t{1}).Bytes(),
         "CandidateTable::FromStream() Invalid format."},
        {"a run past the candidates", CandidateTableForm{{0, 4}, {0, 0}, {1, 2}, {0, 0}}.Write(),
         "CandidateTable::FromStream() Candidates of a key lie outside the table."},
        {"an offset that wraps round", CandidateTableForm{{0, 2}, {0, ~uint64_t{0}}, {1, 2}, {0, 0}}.Write(),
         "CandidateTable::FromStream() Candidates of a key lie outside the table."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CandidateTable table;
        // The table is filled first, so the zero count below shows that the failed read cleared
        // it.
        Read(table, ThreeKeys().Write());
        ExpectThrowWithText<StreamException>([&] { Read(table, c.form); }, c.error);
        EXPECT_EQ(table.GetCandidateCount(1), 0u);
        EXPECT_THROW(table.GetCandidate(0, 0), std::logic_error);
    }
    CandidateTable table;
    Read(table, ThreeKeys().Write());
    Bytes shortForm = ThreeKeys().Write();
    // One byte less cuts into the last stored value, so this read fails on length and not on a
    // format check.
    shortForm.pop_back();
    EXPECT_THROW(Read(table, shortForm), StreamException);
    EXPECT_EQ(table.GetCandidateCount(1), 0u);
}
