#include <gtest/gtest.h>

#include "app/common/tests/KilledWriteRounds.h"
#include "app/common/tests/StampedTrees.h"
#include "app/pluginbase/InstrumentState.h"

namespace cantelo {

namespace {

int ReadStampedState(const juce::File& file, juce::String& why) {
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) {
        why = "cannot be read";
        return 0;
    }
    const juce::ValueTree state = ReadInstrumentState(bytes.getData(), bytes.getSize());
    if (!state.isValid()) {
        why = "not a whole state";
        return 0;
    }
    return StampedTrees::GenerationOf(state, why);
}

}  // namespace

// A child exporting the instrument's state in a loop is killed at random moments and
// once exactly between writing and replacing: the file is always one whole state, and
// the next export leaves no temporary file behind.
TEST(KilledStateExport, TheStateFileIsAlwaysWholeAndNothingIsLeftBehind) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("cantelo-killed-state-export", "", false);
    juce::Random random(20261221);
    KilledWriteRounds rounds;
    rounds.program = CANTELO_STATE_SAVE_LOOP_CHILD;
    rounds.kind = "state";
    rounds.target = folder.getChildFile("song.nwsprj");
    rounds.maxKillDelayMs = 150;
    rounds.readGeneration = ReadStampedState;
    rounds.Run(random);
    folder.deleteRecursively();
}

}  // namespace cantelo
