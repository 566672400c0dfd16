#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "app/widgets/tests/VirtualDisplay.h"

using namespace cantelo;

// For GUI tests of components that read the settings: those live in a scratch folder
// of this run, never in the user's own settings.
int main(int argc, char** argv) {
    const juce::File settings = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile("cantelo-gui-tests", "");
    settings.createDirectory();
    setenv("XDG_CONFIG_HOME", settings.getFullPathName().toRawUTF8(), 1);
    VirtualDisplay::Get().Prepare();
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    settings.deleteRecursively();
    return result;
}
