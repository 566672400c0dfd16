/*
 * Checks that a key signature, given as -7 to 7 fifths and major or minor, can travel as a note
 * velocity and be read back. The round trip is tried with the float itself and with what is left
 * after rounding to a MIDI byte.
 */
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

#include "app/common/KeyPreviewVelocity.h"

namespace cantelo {

TEST(KeyPreviewVelocity, CarriesEveryKeyThroughAMidiByteAndNeverReadsAsANoteOff) {
    for (int minor = 0; minor < 2; ++minor) {
        for (int fifths = -7; fifths <= 7; ++fifths) {
            const float velocity = KeyPreviewVelocity(fifths, minor != 0);
            const juce::uint8 byte = juce::MidiMessage::floatValueToMidiByte(velocity);
            // A note-on with velocity byte 0 means note-off in MIDI, so a key that rounded to 0
            // would never sound.
            EXPECT_GT(byte, 0) << fifths << " " << minor;
            // The keyboard state's events reach the synthesiser as MIDI messages.
            const float received = juce::MidiMessage::noteOn(2, 60, velocity).getFloatVelocity();
            for (const float sent : {velocity, received}) {
                // 99 is no possible key, so an output that was never written shows up.
                int decodedFifths = 99;
                bool decodedMinor = false;
                ASSERT_TRUE(DecodeKeyPreviewVelocity(sent, decodedFifths, decodedMinor));
                EXPECT_EQ(decodedFifths, fifths);
                EXPECT_EQ(decodedMinor, minor != 0);
            }
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (const float odd : {1.0f, 0.0f, -0.5f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        // Starting from 3 and true proves that a refusal resets both outputs to 0 and major.
        int fifths = 3;
        bool minor = true;
        EXPECT_FALSE(DecodeKeyPreviewVelocity(odd, fifths, minor)) << odd;
        EXPECT_EQ(fifths, 0) << odd;
        EXPECT_FALSE(minor) << odd;
    }
}

}  // namespace cantelo
