/*
 * Checks that DnnPartialLabelCompiler presents the window [begin, end) of a full label compiler as
 * a compiler of its own. A RecordingCompiler stands behind it and notes each range it is asked
 * for, so the tests see both how a range is shifted and whether a call got through at all.
 */
#include <gtest/gtest.h>

#include "engine/core/FixedLengthStringList.h"
#include "engine/voice/DnnPartialLabelCompiler.h"
#include "engine/voice/tests/FakeDnnParts.h"

using nwsinger2::DnnPartialLabelCompiler;
using nwsinger2::FixedLengthStringList;
using nwsinger2::ITimingInfoGetter;
using nwsinger2::StatusCode;
using nwsinger2::testing::RecordingCompiler;

// The end is cut to the full size before the begin is taken off, and the result does not go below
// 0: min(115, 100) - 15 = 85.
TEST(DnnPartialLabelCompiler, SizeIsTheWindowCutToTheFullCompiler) {
    const struct {
        uint64_t fullSize, begin, end, size;
    } cases[] = {
        {200, 15, 115, 100},  // duration window of F = 10, S = 5, P = 100
        {100, 15, 115, 85},   // the full compiler ends inside the window
        {10, 15, 115, 0},     // ... or before it
        {200, 20, 20, 0},     // an empty window
        {200, 30, 20, 0},     // a reversed one
    };
    for (const auto& c : cases) {
        RecordingCompiler full(c.fullSize);
        EXPECT_EQ(DnnPartialLabelCompiler(full, c.begin, c.end).GetSize(), c.size)
            << c.fullSize << " [" << c.begin << ", " << c.end << ")";
    }
}

TEST(DnnPartialLabelCompiler, RangesAreShiftedIntoTheWindowAndCutToIt) {
    const struct {
        uint64_t from, to;
        StatusCode status;
        bool passed;
        uint64_t fullBegin, fullEnd;
    } cases[] = {
        {0, 100, StatusCode::Success, true, 15, 115},
        {90, 200, StatusCode::Success, true, 105, 115},  // only the last 10 window dimensions
        {10, 20, StatusCode::Success, true, 25, 35},
        {50, 50, StatusCode::Success, false, 0, 0},
        {60, 40, StatusCode::Success, false, 0, 0},
        {100, 120, StatusCode::OutOfRangeError, false, 0, 0},
    };
    const FixedLengthStringList contexts;
    const ITimingInfoGetter::TimingInfo timing;
    double output[128];
    for (const auto& c : cases) {
        RecordingCompiler full(200);
        const DnnPartialLabelCompiler partial(full, 15, 115);
        EXPECT_EQ(partial.Compile(contexts, timing, output, c.from, c.to), c.status);
        EXPECT_EQ(partial.CompileContext(contexts, output, c.from, c.to), c.status);
        EXPECT_EQ(partial.CompilePosition(timing, output, c.from, c.to), c.status);
        ASSERT_EQ(full.calls.size(), c.passed ? 3u : 0u) << c.from << ".." << c.to;
        for (const auto& call : full.calls) {
            EXPECT_EQ(call.begin, c.fullBegin) << call.operation;
            EXPECT_EQ(call.end, c.fullEnd) << call.operation;
        }
        if (c.passed) {
            EXPECT_EQ(full.calls[0].operation, "Compile");
            EXPECT_EQ(full.calls[1].operation, "CompileContext");
            EXPECT_EQ(full.calls[2].operation, "CompilePosition");
        }
    }
}

// Position 0 already lies behind an empty window, yet the result is Success and not
// OutOfRangeError.
TEST(DnnPartialLabelCompiler, AnEmptyWindowWritesNothingAndSucceeds) {
    RecordingCompiler full(200);
    const DnnPartialLabelCompiler partial(full, 40, 40);
    const FixedLengthStringList contexts;
    double output[4];
    EXPECT_EQ(partial.CompileContext(contexts, output, 0, 4), StatusCode::Success);
    EXPECT_TRUE(full.calls.empty());
}
