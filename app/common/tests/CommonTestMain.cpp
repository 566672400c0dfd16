/*
 * Entry point of the test executable, which also plays the other program in tests that need
 * several processes. A known first argument with the right number of arguments selects a child
 * role, which returns before JUCE's GUI set-up and GoogleTest; otherwise the tests run.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>

#include "app/common/CommonUtilities.h"
#include "app/common/tests/CommonTestMain.h"
#include "app/common/tests/CommonTestSupport.h"

using namespace cantelo;

namespace {

// Both processes of the test start their sets together, when the start file appears.
int SetConfigKeys(const char* applicationData, const char* prefix, int count, const char* startFile) {
    constexpr int kPollMilliseconds = 1;
    constexpr int kMostPolls = 60000;
    const juce::File start(startFile);
    // Gives up waiting after 60000 polls of 1 ms, about a minute, and then sets the keys anyway.
    for (int poll = 0; !start.exists() && poll < kMostPolls; ++poll) juce::Thread::sleep(kPollMilliseconds);
    TestConfig config(DefaultFolders::Build(juce::File(), juce::File(applicationData), juce::File()));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (!config.SetValue(juce::String(prefix) + juce::String(i), LargeConfigValue(i))) ++failed;
    }
    return failed;
}

// Rewrites a few keys for ever, so that a kill lands in the middle of some save.
int SetConfigKeysUntilKilled(const char* applicationData) {
    constexpr int kKeys = 50;
    TestConfig config(DefaultFolders::Build(juce::File(), juce::File(applicationData), juce::File()));
    // The index wraps from 49 to 0, so the file stops growing at kept_0 to kept_49 while saves go
    // on.
    for (int i = 0;; i = (i + 1) % kKeys) config.SetValue("kept_" + juce::String(i), LargeConfigValue(i));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kPrintAppUUIDArgument) == 0) {
        std::cout << CommonUtilities::GetAppUUID() << std::flush;
        return 0;
    }
    if (argc == 6 && std::strcmp(argv[1], kSetConfigKeysArgument) == 0)
        return SetConfigKeys(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
    if (argc == 3 && std::strcmp(argv[1], kSetConfigKeysUntilKilledArgument) == 0)
        return SetConfigKeysUntilKilled(argv[2]);
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
