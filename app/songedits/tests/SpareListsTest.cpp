/*
 * Checks that a list handed over is left empty while its heap block goes to the next taker, and
 * that the number of lists held has a bound.
 */
#include "app/songedits/SpareLists.h"

#include <gtest/gtest.h>

#include <vector>

namespace cantelo {

TEST(SpareLists, AListGivenBackComesOutEmptyInTheMemoryItHad) {
    SpareLists<double> spare;
    std::vector<double> list(5000, 1.5);
    const double* memory = list.data();
    spare.Give(list);
    EXPECT_EQ(list.capacity(), 0u);

    std::vector<double> taken = spare.Take();
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(taken.data(), memory);
    taken.resize(3);
    EXPECT_EQ(taken, std::vector<double>(3, 0.0));
    // The single list held is already out, so this take has no storage.
    EXPECT_EQ(spare.Take().capacity(), 0u);
}

TEST(SpareLists, KeepsOnlyAFewLists) {
    SpareLists<int> spare;
    for (int i = 0; i < 20; ++i) {
        std::vector<int> list(100, i);
        spare.Give(list);
        EXPECT_EQ(list.capacity(), 0u);
    }
    int kept = 0;
    while (spare.Take().capacity() > 0) ++kept;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20);
}

}  // namespace cantelo
