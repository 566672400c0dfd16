/*
 * Checks that MakeSharedFolder creates a whole missing path, accepts a folder that already exists,
 * and fails where a file is in the way or no path is given. The last test lets several makers
 * create the same path at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/common/SharedFolder.h"
#include "app/common/tests/CommonTestSupport.h"

namespace cantelo {

TEST(SharedFolder, MakesMissingParentsAndAcceptsAnExistingFolder) {
    const TemporaryFolder temporary;
    const juce::File deep = temporary.folder.getChildFile("a").getChildFile("b").getChildFile("c");
    EXPECT_TRUE(MakeSharedFolder(deep));
    EXPECT_TRUE(deep.isDirectory());
    EXPECT_TRUE(MakeSharedFolder(deep));
}

TEST(SharedFolder, FailsWhereAFileStandsOrNoFolderIsNamed) {
    const TemporaryFolder temporary;
    const juce::File file = temporary.folder.getChildFile("file");
    ASSERT_TRUE(file.replaceWithText("x"));
    EXPECT_FALSE(MakeSharedFolder(file));
    // A file cannot have anything below it, so no folder can be made there.
    EXPECT_FALSE(MakeSharedFolder(file.getChildFile("below")));
    EXPECT_FALSE(MakeSharedFolder(juce::File()));
}

// Makers released together race at every level of the path; each must see success.
TEST(SharedFolder, MakersStartingTogetherAllSucceed) {
    constexpr int kRounds = 100;
    constexpr int kMakers = 4;
    for (int round = 0; round < kRounds; ++round) {
        // A new temporary folder for each round makes all three levels missing again.
        const TemporaryFolder temporary;
        const juce::File deep = temporary.folder.getChildFile("one").getChildFile("two").getChildFile("three");
        // Chars rather than bools: vector<bool> packs its elements into shared words, so makers
        // writing neighbouring results would race.
        std::vector<char> made(kMakers, 0);
        RunTogether(kMakers, [&](int maker) { made[maker] = MakeSharedFolder(deep); });
        for (int maker = 0; maker < kMakers; ++maker) ASSERT_TRUE(made[maker]) << "round " << round;
    }
}

}  // namespace cantelo
