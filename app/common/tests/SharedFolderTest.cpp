#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/common/SharedFolder.h"
#include "app/common/tests/CommonTestSupport.h"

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
    EXPECT_FALSE(MakeSharedFolder(file.getChildFile("below")));
    EXPECT_FALSE(MakeSharedFolder(juce::File()));
}

// Makers released together race at every level of the path; each must see success.
TEST(SharedFolder, MakersStartingTogetherAllSucceed) {
    constexpr int kRounds = 100;
    constexpr int kMakers = 4;
    for (int round = 0; round < kRounds; ++round) {
        const TemporaryFolder temporary;
        const juce::File deep = temporary.folder.getChildFile("one").getChildFile("two").getChildFile("three");
        std::atomic<int> ready{0};
        std::vector<char> made(kMakers, 0);
        std::vector<std::thread> makers;
        for (int maker = 0; maker < kMakers; ++maker) {
            makers.emplace_back([&, maker] {
                ++ready;
                while (ready.load() < kMakers) std::this_thread::yield();
                made[maker] = MakeSharedFolder(deep);
            });
        }
        for (auto& maker : makers) maker.join();
        for (int maker = 0; maker < kMakers; ++maker) ASSERT_TRUE(made[maker]) << "round " << round;
    }
}
