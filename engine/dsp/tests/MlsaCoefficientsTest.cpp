/*
 * Checks the mel-cepstrum conversion against hand-worked cases, first into a separate buffer and
 * then in place.
 */
#include "engine/dsp/MlsaCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nwsinger2;

TEST(ConvertMcepToMlsaCoefficients, LimitsTheGainOnlyWhenWarped) {
    struct Case {
        std::vector<double> c;
        double alpha;
        std::vector<double> b;
        const char* what;
    };
    // In the first case c0 is cut from 20 to 10 before 0.55 * 1 comes off, giving 9.45. In the
    // last, b2 = 4, b1 = 2 - 0.5 * 4 = 0 and b0 = 1 - 0.5 * 0 = 1.
    const Case cases[] = {
        {{20, 1}, 0.55, {10 - 0.55, 1}, "c0 above 10 is limited"},
        {{-7, 0}, 0.3, {-5, 0}, "c0 below -5 is limited"},
        {{20, 1}, 0.0, {20, 1}, "alpha 0 copies unchanged"},
        {{1, 2, 4}, 0.5, {1 - 0.5 * (2 - 0.5 * 4), 2 - 0.5 * 4, 4}, "the recursion runs from the top"},
    };
    for (const Case& c : cases) {
        std::vector<double> b(c.c.size());
        ConvertMcepToMlsaCoefficients(c.c.data(), c.c.size() - 1, c.alpha, b.data());
        for (size_t m = 0; m < b.size(); ++m) EXPECT_DOUBLE_EQ(b[m], c.b[m]) << c.what << " m " << m;
        std::vector<double> inPlace = c.c;
        ConvertMcepToMlsaCoefficients(inPlace.data(), inPlace.size() - 1, c.alpha, inPlace.data());
        EXPECT_EQ(inPlace, b) << c.what << " in place";
    }
}
