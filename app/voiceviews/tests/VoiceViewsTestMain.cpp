#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/webservice/tests/SignedReplies.h"
#include "app/widgets/tests/VirtualDisplay.h"

using namespace cantelo;

int main(int argc, char** argv) {
    // The settings, and with them the voices folder, in a folder of the test's own.
    service_test::UseTemporaryConfigFolder();
    VirtualDisplay::Get().Prepare();
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
