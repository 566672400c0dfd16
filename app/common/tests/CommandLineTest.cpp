/*
 * Checks that the file path is the first token of a command line: quoted, it may hold spaces and
 * loses its quotes, while a lone opening quote stays part of the text.
 */
#include <gtest/gtest.h>

#include "app/common/CommandLine.h"

namespace cantelo {

TEST(CommandLine, TakesTheFirstTokenWithoutItsQuotes) {
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {R"("/home/a user/my song.nwsln" --verbose other)", "/home/a user/my song.nwsln"},
        {"/home/user/song.nwsln more tokens", "/home/user/song.nwsln"},
        {"", ""},
        {"    ", ""},
        {R"(")", R"(")"},
        {R"("/home/user/open end)", R"("/home/user/open end)"},
        {R"("")", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLineFile(c.line), juce::String(c.path)) << c.line;
}

}  // namespace cantelo
