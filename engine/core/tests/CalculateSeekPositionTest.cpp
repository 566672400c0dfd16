/*
 * Checks the target computed from a position, a signed offset and an origin, with a table of
 * accepted inputs and a list of refused ones.
 */
#include "engine/core/CalculateSeekPosition.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

using namespace nwsinger2;

TEST(CalculateSeekPosition, AcceptedTargets) {
    struct Case {
        uint64_t position;
        int32_t offset;
        int32_t origin;
        uint64_t expected;
    };
    // 10 with -10 lands exactly on 0, the lowest target. From the beginning the position does not
    // matter: 5 with offset 3 gives 3.
    const Case cases[] = {
        {10, -10, FROM_CURRENT, 0},
        {5, 3, FROM_BEGIN, 3},
        {5, 7, FROM_CURRENT, 12},
        {0, 0, FROM_BEGIN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalculateSeekPosition(c.position, c.offset, c.origin), c.expected)
            << c.position << " " << c.offset << " " << c.origin;
    }
}

TEST(CalculateSeekPosition, RefusedTargets) {
    EXPECT_THROW(CalculateSeekPosition(10, -11, FROM_CURRENT), SynthesizerException);
    EXPECT_THROW(CalculateSeekPosition(10, -1, FROM_BEGIN), SynthesizerException);
    EXPECT_THROW(CalculateSeekPosition(5, 0, FROM_END), SynthesizerException);
    // An unknown origin differs from FROM_END by its exception type.
    EXPECT_THROW(CalculateSeekPosition(5, 0, 3), std::invalid_argument);
}
