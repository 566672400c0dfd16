/*
 * Checks that SpliceBetween replaces the elements from first up to, but not including, end with
 * the given ones, whether the vector shrinks, grows or keeps its length.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/common/ReplaceBetween.h"

namespace cantelo {

TEST(SpliceBetween, TheElementsBetweenGiveWayToTheOnesGiven) {
    struct Case {
        size_t first;
        size_t end;
        std::vector<int> between;
        std::vector<int> expected;
    };
    // The vector starts as 0 to 5, so {2, 4} takes out 2 and 3. Equal bounds take out nothing and
    // only insert; at 6, the size, that appends.
    const Case cases[] = {
        {2, 4, {7, 8}, {0, 1, 7, 8, 4, 5}},                // as many
        {2, 4, {7, 8, 9, 10}, {0, 1, 7, 8, 9, 10, 4, 5}},  // more
        {1, 5, {7}, {0, 7, 5}},                            // fewer
        {3, 3, {7}, {0, 1, 2, 7, 3, 4, 5}},                // inserted
        {0, 6, {}, {}},                                    // all gone
        {6, 6, {7}, {0, 1, 2, 3, 4, 5, 7}},                // appended
    };
    for (const Case& c : cases) {
        std::vector<int> kept{0, 1, 2, 3, 4, 5};
        std::vector<int> between = c.between;
        SpliceBetween(kept, c.first, c.end, between);
        EXPECT_EQ(kept, c.expected) << c.first << " " << c.end;
    }
}

}  // namespace cantelo
