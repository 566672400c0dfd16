/*
 * Runs the tests inside one JUCE initialiser, which is created after the atoms exist.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/widgets/tests/VirtualDisplay.h"

using namespace cantelo;

int main(int argc, char** argv) {
    VirtualDisplay::Get().Prepare();
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
