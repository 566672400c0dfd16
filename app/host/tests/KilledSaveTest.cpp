#include <gtest/gtest.h>

#include "app/common/tests/KilledWriteRounds.h"
#include "app/host/tests/SavedGenerations.h"

namespace cantelo {

// A child process saving in a loop is killed at random moments and once exactly
// between writing and replacing: the file on disk is always one whole save, never
// missing, and the next save clears what the killed ones left behind.
TEST(KilledSave, TheFileIsAlwaysAWholeProject) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("cantelo-killed-save", "", false);
    juce::Random random(20261218);
    KilledWriteRounds rounds;
    rounds.program = CANTELO_SAVE_LOOP_CHILD;
    rounds.kind = "project";
    rounds.target = folder.getChildFile("big.nwsln");
    rounds.maxKillDelayMs = 150;
    rounds.readGeneration = SavedGenerations::ReadProject;
    rounds.Run(random);
    folder.deleteRecursively();
}

TEST(KilledSave, TheKeyMapIsAlwaysWhole) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("cantelo-killed-key-map", "", false);
    juce::Random random(20261219);
    KilledWriteRounds rounds;
    rounds.program = CANTELO_SAVE_LOOP_CHILD;
    rounds.kind = "keymap";
    rounds.target = folder.getChildFile("standalone_keymap.xml");
    rounds.maxKillDelayMs = 20;
    rounds.readGeneration = SavedGenerations::ReadKeyMap;
    rounds.Run(random);
    folder.deleteRecursively();
}

TEST(KilledSave, TheMidiExportIsAlwaysWhole) {
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getNonexistentChildFile("cantelo-killed-midi-export", "", false);
    juce::Random random(20261220);
    KilledWriteRounds rounds;
    rounds.program = CANTELO_SAVE_LOOP_CHILD;
    rounds.kind = "midi";
    rounds.target = folder.getChildFile("song.midi");
    rounds.maxKillDelayMs = 40;
    rounds.readGeneration = SavedGenerations::ReadMidi;
    rounds.Run(random);
    folder.deleteRecursively();
}

}  // namespace cantelo
