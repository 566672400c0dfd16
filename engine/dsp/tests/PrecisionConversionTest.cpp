#include "engine/dsp/PrecisionConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace nwsinger2;

// Both directions give what a plain conversion gives, to the bit, for every
// length around the register widths and for values that round, are near the ends
// of the single range, are tiny or are not numbers.
TEST(PrecisionConversion, EveryLengthConvertsAsAPlainCastDoes) {
    std::vector<double> doubles = {0.1, -1.0 / 3.0, 3e38, -3e38, 1e-46, -0.0,
                                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                   1.0000000596046448};
    for (int i = 0; i < 30; ++i) doubles.push_back(std::sin(i * 1.7) * std::pow(10.0, i % 7 - 3));
    for (uint64_t count = 0; count <= doubles.size(); ++count) {
        for (uint64_t offset : {0, 1}) {
            if (offset > count) continue;
            const uint64_t n = count - offset;
            std::vector<float> single(n + 1, 7.0f), expectedSingle(n + 1, 7.0f);
            for (uint64_t k = 0; k < n; ++k) expectedSingle[k] = static_cast<float>(doubles[offset + k]);
            ConvertToSingle(doubles.data() + offset, single.data(), n);
            EXPECT_EQ(std::memcmp(single.data(), expectedSingle.data(), single.size() * sizeof(float)), 0) << count;

            std::vector<double> back(n + 1, 7.0), expectedBack(n + 1, 7.0);
            for (uint64_t k = 0; k < n; ++k) expectedBack[k] = static_cast<double>(single[k]);
            ConvertToDouble(single.data(), back.data(), n);
            EXPECT_EQ(std::memcmp(back.data(), expectedBack.data(), back.size() * sizeof(double)), 0) << count;
        }
    }
}
