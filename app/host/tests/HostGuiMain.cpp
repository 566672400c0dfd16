#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "app/widgets/tests/VirtualDisplay.h"

using namespace cantelo;

int main(int argc, char** argv) {
    // The session's runtime folder, where the program keeps its temporary folder, is the
    // test's own.
    const juce::File runtime = juce::File::createTempFile("cantelo-host-runtime");
    runtime.createDirectory();
    setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    VirtualDisplay::Get().Prepare();
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    runtime.deleteRecursively();
    return result;
}
