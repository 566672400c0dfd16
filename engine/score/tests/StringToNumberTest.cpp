#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/score/StringToNumber.h"

using namespace nwsinger2;

TEST(StringToNumber, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        int32_t integer;
        int64_t wide;
        double real;
    };
    const Case cases[] = {
        {"12abc", 12, 12, 12.0}, {"abc", 0, 0, 0.0}, {" 1.5", 1, 1, 1.5},     {"\t-7 8", -7, -7, -7.0},
        {"", 0, 0, 0.0},         {"+3", 3, 3, 3.0},  {"2.5e2x", 2, 2, 250.0}, {"- 4", 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringToInt(c.text), c.integer) << c.text;
        EXPECT_EQ(StringToInt64(c.text), c.wide) << c.text;
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.real) << c.text;
    }
}

TEST(StringToNumber, OutOfRangeGivesTheNearestLimit) {
    EXPECT_EQ(StringToInt("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(StringToInt("-99999999999"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(StringToInt64("99999999999"), 99999999999);
    EXPECT_EQ(StringToInt64("99999999999999999999"), std::numeric_limits<int64_t>::max());
}
