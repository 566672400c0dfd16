/*
 * Checks the names MakeDnnModuleName builds from a module type and a language id.
 */
#include "engine/voice/DnnModuleName.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace nwsinger2;

// Id 0 leaves out the prefix, while ids without a language code, such as 8 and -1, keep its
// underscore. Types 0 and 7 lie outside 1 to 6.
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
