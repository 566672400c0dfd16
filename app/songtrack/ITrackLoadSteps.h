#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class Score;

// What the loads into a song track (ProjectLoad, VoiceLoad) reach of the track beyond
// its public operations.
class ITrackLoadSteps {
public:
    virtual ~ITrackLoadSteps() = default;

    // What the last load changed, left out or refused, one line each; a load starts it afresh.
    virtual juce::StringArray& LoadNotices() = 0;
    // Writes each note's default phonemes from an analysis of the lyrics alone, leaving
    // the engine as it is; false when the track cannot analyse its score.
    virtual bool WriteDefaultPhonemes() = 0;
    // The saved score's phonemes under the track's analyser, cut into segments of its
    // timing; false when the score cannot be analysed.
    virtual bool SavedPhonemeSegments(Score& savedScore, std::vector<PhonemeSegment>& segments) = 0;
    virtual const std::vector<std::string>& GetPhonemeLabels() const = 0;
    // The frozen render a loaded configuration names: a render found but unreadable
    // unfreezes the track, and the configuration loses the reference.
    virtual void FindSavedFreeze(juce::ValueTree config) = 0;
    // The saved parameters the track was given before it had a voice, handed over once
    // (an invalid tree when none wait).
    virtual juce::ValueTree TakePendingParameters() = 0;
};

}  // namespace cantelo
