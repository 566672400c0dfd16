#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

#include "app/hostfiles/WavExportRender.h"

// What the WAV export dialogs' results turn into: the target files and the render
// with the graph switched offline and back.

namespace cantelo {

// The mixdown's target: ".wav" appended unless the name ends in ".wav" in any case
// (take becomes take.wav, take.mp3 becomes take.mp3.wav, take.WAV stays take.WAV).
juce::File WavTargetFor(const juce::File& chosen);

// One job per ticked track in ascending index, each writing "<index>_<track name>.wav"
// inside the folder (the name made a legal file name, so it never leaves the folder).
// With timing wanted, each song track's ".lab" file is written beside its WAV file now.
std::vector<WavExportRender::Job> PerTrackJobs(AudioController& controller, const juce::File& folder,
                                               std::vector<int> tickedTracks, bool writeTiming);

struct WavExportOutcome {
    int jobs = 0;
    // Jobs whose file replaced its target.
    int written = 0;
    bool cancelled = false;
    // Something the user did not ask for went wrong: a file was not written.
    bool Failed() const { return !cancelled && written < jobs; }
};

// Renders the settings' jobs on an export play head of its own (the controller's marks
// and rate, playing, not looping) with the graph offline, then puts the graph back in
// real time on the controller's play head. With a progress window the render runs on a
// worker thread behind it, which the window's Cancel stops; without one it runs here.
WavExportOutcome RenderWavExport(std::unique_ptr<AudioController>& controller, WavExportRender::Settings settings,
                                 bool withProgressWindow);

}  // namespace cantelo
