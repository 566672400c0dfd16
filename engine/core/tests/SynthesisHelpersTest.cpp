#include "engine/core/SynthesisHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nwsinger2;

TEST(ConvertMcepToMlsaCoefficients, LimitsTheGainOnlyWhenWarped) {
    struct Case {
        std::vector<double> c;
        double alpha;
        std::vector<double> b;
        const char* what;
    };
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

TEST(MakeDnnModuleName, LanguageCodeAndUnderscoreComeBeforeTheTypeName) {
    const struct {
        int32_t type;
        int32_t language;
        const char* name;
    } cases[] = {
        {1, 0, "FFNN"},
        {2, 0, "CNN1"},
        {3, 0, "CNN2"},
        {4, 0, "DURNN"},
        {5, 1, "ja_JP_UNIQUE_CTXNN"},
        {6, 5, "ko_KR_COMMON_CTXNN"},
        {1, 7, "en_AU_FFNN"},
        {0, 0, "UNKNOWN"},
        {7, 0, "UNKNOWN"},
        {3, 8, "_CNN2"},
        {2, -1, "_CNN1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDnnModuleName(c.type, c.language), c.name) << c.type << ", " << c.language;
}
