/*
 * Checks two JUCE services, undo on a value tree and SHA-256, against known results.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_data_structures/juce_data_structures.h>

// The one JUCE library links and its basic services work headless.
TEST(JuceLibrary, ValueTreeUndoRoundTrip) {
    juce::UndoManager undo;
    juce::ValueTree song("Song");
    song.setProperty("Tempo", 120, &undo);
    // Without a new transaction both changes would form one, and undo would remove Tempo
    // altogether instead of restoring 120.
    undo.beginNewTransaction();
    song.setProperty("Tempo", 90, &undo);
    ASSERT_EQ(static_cast<int>(song["Tempo"]), 90);
    undo.undo();
    EXPECT_EQ(static_cast<int>(song["Tempo"]), 120);
}

TEST(JuceLibrary, Sha256OfKnownText) {
    juce::SHA256 digest(juce::String("abc").toUTF8());
    // The expected digits are the well-known SHA-256 test value for this text.
    EXPECT_EQ(digest.toHexString().removeCharacters(" "),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
