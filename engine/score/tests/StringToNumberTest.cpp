/*
 * Checks the text-to-number readers, which take the number at the start of a text and ignore what
 * follows. Fixed tables cover the plain and the out-of-range cases; after that the integer readers
 * are compared with standard stream extraction on awkward and random texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/score/StringToNumber.h"

using namespace nwsinger2;

TEST(StringToNumber, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        int32_t integer;
        int64_t wide;
        double real;
    };
    // Leading blanks are skipped, and a text without a number gives 0. A sign must touch its
    // digits, so "- 4" is 0. The integer readers stop at the point or exponent: "2.5e2x" is 2 for
    // them but 250 as a double.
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
    // Eleven digits are too many for 32 bits but fit in 64, so the same text is clamped above and
    // read exactly here.
    EXPECT_EQ(StringToInt64("99999999999"), 99999999999);
    EXPECT_EQ(StringToInt64("99999999999999999999"), std::numeric_limits<int64_t>::max());
}

namespace {

// The stream state is deliberately not consulted: extraction stores 0 when there is no number and
// the nearest limit when it overflows, and those values are the reference. The classic locale
// keeps digit grouping out, so "1,000" reads as 1 whatever the global locale is.
template <typename Number>
Number ExtractedFromStream(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    Number number{};
    stream >> number;
    return number;
}

}  // namespace

// The integer readers skip the stream but must give what extraction gives.
TEST(StringToNumber, IntegersMatchStreamExtraction) {
    // The long numbers sit on and just past the limits of both widths. The last text needs its
    // explicit length, or it would end at the embedded zero byte, and its literal is split so that
    // the 3 does not become part of the escape.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+",
                                      "-",
                                      "007",
                                      " \v\f\r\n 42",
                                      "2147483647",
                                      "2147483648",
                                      "-2147483648",
                                      "-2147483649",
                                      "9223372036854775807",
                                      "9223372036854775808",
                                      "-9223372036854775808",
                                      "-9223372036854775809",
                                      "18446744073709551616",
                                      "0x1F",
                                      "1,000",
                                      "--1",
                                      "+-1",
                                      std::string("12\0" "3", 4)};
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(46);
    const char alphabet[] = "0123456789+- \t.xe9";
    for (int i = 0; i < 5000; ++i) {
        // Lengths run from 0 to 23, enough for digit runs that overflow 64 bits.
        std::string text(random() % 24, ' ');
        // The subtracted 1 leaves out the terminating zero of the alphabet.
        for (char& c : text) c = alphabet[random() % (sizeof(alphabet) - 1)];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(StringToInt(text), ExtractedFromStream<int32_t>(text)) << text;
        EXPECT_EQ(StringToInt64(text), ExtractedFromStream<int64_t>(text)) << text;
    }
}
