/*
 * Checks the storage under the parameter blocks: a pool that hands out vectors from larger blocks,
 * the list update that drops unset entries from the end, and the frame view of a block's matrix.
 * The pool is watched through its block count and the addresses it returns.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/ParameterVectorPool.h"
#include "engine/synthesizer/SetBoundEntry.h"

using namespace nwsinger2;

TEST(ParameterVectorPool, HandsOutOneBlockBeforeCreatingAnother) {
    ParameterVectorPool<double> pool(3);
    double* first = pool.Acquire();
    std::set<double*> handed{first};
    // The set counts distinct addresses, so 128 entries mean that no vector was handed out twice.
    // The next Acquire() has to open a second block.
    for (int i = 1; i < 128; ++i) handed.insert(pool.Acquire());
    EXPECT_EQ(handed.size(), 128u);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    pool.Acquire();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // Row 127 of a fresh block comes out first, row 0 last.
    EXPECT_EQ(first - 127 * 3, *handed.begin());
}

TEST(ParameterVectorPool, ReleasedVectorsAreReusedAndClearStartsOver) {
    ParameterVectorPool<double> pool(2);
    double* vector = pool.Acquire();
    pool.Release(vector);
    // The vector released last comes back before an untouched one is used.
    EXPECT_EQ(pool.Acquire(), vector);
    pool.Clear();
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    pool.Acquire();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
}

TEST(SetBoundEntry, KeepsNoTrailingUnsetEntries) {
    struct Case {
        std::vector<double> before;
        uint64_t index;
        double value;
        double unset;
        std::vector<double> after;
        const char* what;
    };
    const Case cases[] = {
        {{}, 0, -1, NoValue, {-1}, "a first bound"},
        {{-1}, 0, NoValue, NoValue, {}, "unsetting the only entry empties the list"},
        {{}, 3, NoValue, NoValue, {}, "unset beyond the end does nothing"},
        {{}, 2, 5, NoValue, {NoValue, NoValue, 5}, "a gap is filled with the marker"},
        {{1, NoValue, 3}, 2, NoValue, NoValue, {1}, "trailing markers go together"},
        {{1, 2}, 0, 0.0, 0.0, {0.0, 2}, "change lists use 0 as the marker"},
        {{0.5}, 1, 0.0, 0.0, {0.5}, "a zero change beyond the end does nothing"},
    };
    // Dropping 3 from {1, marker, 3} leaves a marker at the end, which goes too, giving {1}.
    // Markers with a set entry after them stay, as in {0.0, 2}, because they hold the later index
    // in place.
    for (const Case& c : cases) {
        std::vector<double> entries = c.before;
        SetBoundEntry(entries, c.index, c.value, c.unset);
        EXPECT_EQ(entries, c.after) << c.what;
    }
}

TEST(GeneratedParameters, FramesAreRowsOfItsMatrix) {
    GeneratedParameters<double> block(3, 2);
    // Written through the frame pointer and read through the matrix, so both must share one
    // storage.
    block.GetVector(2)[1] = 7.0;
    EXPECT_EQ(block.GetMatrix()(2, 1), 7.0);
    EXPECT_EQ(block.GetDimension(), 2u);
}
