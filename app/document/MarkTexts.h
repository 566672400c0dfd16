#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

// Text forms of the marks, as the mark panels show them and read what the user
// typed. The setters change the given event in place (no undo manager) and leave
// it unchanged when they return false.

namespace cantelo {

juce::String MakeDynamicsText(const juce::ValueTree& dynamicsEvent);
// A dynamics name in any case; "ff ff" and "pp pp" read as "ffff" and "pppp".
bool SetDynamicsProperty(juce::ValueTree& dynamicsEvent, const juce::String& text);

juce::String MakeKeyText(const juce::ValueTree& keyEvent);
// The major (mode 0) or minor (mode 1) name of Fifths -7..7; empty otherwise.
juce::String MakeKeyName(int64_t mode, int fifths);
// Spellings the key tables do not hold, turned into ones they do ("A#" into "Bb").
juce::String NormaliseKeyName(const juce::String& text);
bool SetKeyProperty(juce::ValueTree& keyEvent, const juce::String& text);

juce::String MakeTimeSignatureText(const juce::ValueTree& timeEvent);
// "beats/beat type": beats 1..99 and a beat type of BeatTypeNames, written exactly.
bool SetTimeSignatureProperty(juce::ValueTree& timeEvent, const juce::String& text);

juce::String MakeTempoText(const juce::ValueTree& tempoEvent);
// The text's leading number rounded to 0.001, accepted from 20 to 400 bpm.
bool SetTempoProperty(juce::ValueTree& tempoEvent, const juce::String& text);
// The translated sentence naming the voice library's recommended tempo range.
juce::String MakeRecommendedTempoText(juce::Range<int> recommendedRange);
// False when the range is unknown (both bounds equal) or holds the tempo taken to
// the nearest whole BPM (halves to the even one, so 180.5 counts as 180).
bool IsOutsideRecommendedTempo(juce::Range<int> recommendedRange, double tempo);

}  // namespace cantelo
