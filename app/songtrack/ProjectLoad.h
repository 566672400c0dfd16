#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/songtrack/ITrackLoadSteps.h"

namespace cantelo {

class NWSingerWrapper;
class Score;

// Loads a saved track into a song track: its song, mode and voice, global values, tuning
// shift, timing and curves, and the frozen render it names. The track's public
// operations and undo records do the work; the rest it reaches through its load steps.
class ProjectLoad {
public:
    ProjectLoad(NWSingerWrapper& track, ITrackLoadSteps& steps);

    // One undo step when newTransaction is set, else part of the open one. keepMarks keeps
    // the track's tempo, time-signature and key marks; transferTimings carries the saved
    // timing over note by note. False, with nothing changed and a notice, when the saved
    // song is longer than a track can hold.
    bool Load(const juce::ValueTree& tree, const juce::ValueTree& newVoiceInformation, bool keepMarks,
              bool transferTimings, bool newTransaction);

private:
    // The saved song's score, voice and mode, and the analysis that hands them to the engine.
    void LoadScore(const juce::ValueTree& tree, juce::ValueTree& song, const juce::ValueTree& newVoiceInformation,
                   bool keepMarks, bool transferTimings, bool newTransaction);
    // The saved tuning shift, timing and curves.
    void LoadParameters(const juce::ValueTree& param, Score& savedScore, bool keepMarks, bool transferTimings);
    std::vector<double> LoadedTimings(const juce::ValueTree& timing, Score& savedScore, bool keepMarks,
                                      bool transferTimings);

    NWSingerWrapper& track;
    ITrackLoadSteps& steps;
};

}  // namespace cantelo
