#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>

#include "app/common/CommonUtilities.h"
#include "app/common/tests/CommonTestMain.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kPrintAppUUIDArgument) == 0) {
        std::cout << CommonUtilities::GetAppUUID() << std::flush;
        return 0;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
