// What a curve store's record of its writes answers: the stretch changed since a
// revision, or that it does not know.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/songedits/CurveWrites.h"

namespace cantelo {

namespace {

// Stands in a case's first bound for a write made through NoteWhole; the loop tests only that
// bound, so the value never reaches Note.
constexpr size_t kWhole = SIZE_MAX;

TEST(CurveWritesTest, TheStretchSinceARevisionHoldsEveryLaterWriteAndNothingIsKnownPastTheKeptOnes) {
    struct Write {
        size_t first, last;  // kWhole for a write of which nothing is known
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
        uint64_t since;
        bool known;
        size_t first, last;
    };
    std::vector<Write> many;
    // One write more than are kept, each of one value: {0, 1}, {1, 2} and so on. Asked since 1,
    // the kKept writes left join into 1 to kKept + 1; asked since 0, the first write is needed too
    // and the answer is unknown.
    for (size_t k = 0; k < CurveWrites::kKept + 1; ++k) many.push_back({k, k + 1});
    // A revision here is the number of writes noted before it, so since 1 skips {4, 9} and joins
    // {20, 22} and {30, 31} into 20 to 31.
    const std::vector<Case> cases{
        {"no write", {}, 0, true, 0, 0},
        {"one write", {{4, 9}}, 0, true, 4, 9},
        {"an empty stretch is no write", {{4, 4}, {9, 2}}, 0, true, 0, 0},
        {"two apart: one stretch over both", {{4, 9}, {20, 22}}, 0, true, 4, 22},
        {"only the writes after the revision", {{4, 9}, {20, 22}, {30, 31}}, 1, true, 20, 31},
        {"the last revision: nothing since", {{4, 9}, {20, 22}}, 2, true, 0, 0},
        {"a later revision than the store's", {{4, 9}}, 2, false, 0, 0},
        {"a write of unknown stretch", {{4, 9}, {kWhole, kWhole}, {1, 2}}, 0, false, 0, 0},
        {"after the unknown write", {{4, 9}, {kWhole, kWhole}, {1, 2}}, 2, true, 1, 2},
        {"as many writes as are kept", many, 1, true, 1, CurveWrites::kKept + 1},
        {"one more than are kept", many, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        CurveWrites writes;
        for (const Write& w : c.writes) {
            if (w.first == kWhole)
                writes.NoteWhole();
            else
                writes.Note(w.first, w.last);
        }
        // Starts at a stretch no case expects, so an answer of 0, 0 must have been written by the
        // call.
        size_t first = 7, last = 7;
        EXPECT_EQ(writes.ChangedSince(c.since, first, last), c.known) << c.what;
        if (c.known) {
            EXPECT_EQ(first, c.first) << c.what;
            EXPECT_EQ(last, c.last) << c.what;
        }
    }
}

TEST(CurveWritesTest, EachWriteMakesANewRevision) {
    CurveWrites writes;
    EXPECT_EQ(writes.Revision(), 0u);
    writes.Note(3, 4);
    // First equals last, so the stretch is empty and the revision stays at 1 until NoteWhole makes
    // it 2.
    writes.Note(5, 5);  // nothing written
    writes.NoteWhole();
    EXPECT_EQ(writes.Revision(), 2u);
}

}  // namespace

}  // namespace cantelo
