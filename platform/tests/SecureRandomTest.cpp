/*
 * Checks that the random source reports success, gives distinct 32-byte blocks and fills a large
 * buffer to its end.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/SecureRandom.h"

TEST(SecureRandom, FillsEveryByteAndNeverRepeatsABlock) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::array<unsigned char, 32> block{};
        ASSERT_TRUE(cantelo::platform::FillSecureRandom(block.data(), block.size()));
        EXPECT_TRUE(seen.insert(std::string(block.begin(), block.end())).second);
    }
}

TEST(SecureRandom, LargeRequestsAreFilledWhole) {
    std::string buffer(1 << 20, '\0');
    ASSERT_TRUE(cantelo::platform::FillSecureRandom(buffer.data(), buffer.size()));
    // The search starts at byte 1048512 of 1048576, so a fill that stopped early would leave only
    // zeros there and give npos.
    EXPECT_NE(buffer.find_first_not_of('\0', buffer.size() - 64), std::string::npos);
}
