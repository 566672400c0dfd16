#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace cantelo {

// How the MIDI import lists a track: its name (or "Track" and its number from 1) and
// its notes, for example "Track2(12note(s), C4 - G4)". The name is the first track-name
// event's text, as UTF-8 when it is valid UTF-8, else as Shift_JIS, up to a zero byte.
// Notes are note-ons above velocity 0; middleC is the display setting of middle C (0
// names note 60 C4, 1 names it C3).
juce::String DescribeMidiTrack(const juce::MidiMessageSequence& track, int index, int middleC);

}  // namespace cantelo
