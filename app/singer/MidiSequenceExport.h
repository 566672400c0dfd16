#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace cantelo {

class Score;

// Adds the score's tempo changes, time signatures, notes and lyrics to the
// sequence, timed in score clocks (960 per quarter note): one note-on (velocity
// 127) and note-off per note on channel 1, the lyric as a lyric meta event at the
// note's start. Events whose values are not numbers of the expected kind are left out.
void WriteScoreToMidiSequence(const Score& score, juce::MidiMessageSequence& sequence);

}  // namespace cantelo
