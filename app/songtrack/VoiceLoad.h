#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "app/songtrack/ITrackLoadSteps.h"

namespace cantelo {

class NWSingerWrapper;

// The user's load of a voice into a song track. A track without a voice takes it with the
// parameters it was given meanwhile; a track with one changes it as one undo step "Load
// Voice" that keeps the timing and curves with the notes, and keeps the old voice when
// the new one fails.
class VoiceLoad {
public:
    VoiceLoad(NWSingerWrapper& track, ITrackLoadSteps& steps);

    // False for a tree that names no voice file, for a track whose voice has no analyser,
    // and when the voice cannot be loaded (a failed change leaves no undo step).
    bool Load(const juce::ValueTree& newVoiceInformation);

private:
    bool ChangeVoice(const juce::ValueTree& newVoiceInformation);
    bool LoadFirstVoice(const juce::ValueTree& newVoiceInformation);

    NWSingerWrapper& track;
    ITrackLoadSteps& steps;
};

}  // namespace cantelo
