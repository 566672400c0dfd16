#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/api/NWResampler.h"

namespace cantelo {

class AudioController;
class HostAudioPlayHead;

// Renders the host's project offline through the controller's processor graph, block
// by block at the play head given, and writes WAV files at the chosen rate: one
// mixdown of every track, or one track alone per file. Each file is written beside
// its target and moved over it only when complete, so a cancelled or failed job
// leaves the target as it was.
//
// The caller has switched the graph to offline rendering with this play head
// (AudioController::BeginOfflineRender) and switches it back afterwards.
class WavExportRender {
public:
    struct Job {
        juce::File file;
        // The track rendered alone, or -1 for the mixdown of all tracks.
        int track = -1;
    };

    struct Settings {
        // 16 or 24 bit integer, or 32 bit float.
        int bitsPerSample = 16;
        // The project range in seconds.
        double start = 0.0;
        double end = 0.0;
        std::vector<Job> jobs;
        // The rate of the written files.
        double sampleRate = 48000.0;
        // One channel holding the average of the two rendered ones.
        bool mono = false;
    };

    WavExportRender(AudioController& controller, HostAudioPlayHead& playHead, Settings settings);
    ~WavExportRender();

    // Renders every job in order. shouldExit is asked between blocks: once true, the
    // current job's file is dropped and no further job starts. progress gets 0 to 1.
    // Afterwards every track is wired to the output and the metronome is not bypassed.
    void Run(const std::function<bool()>& shouldExit, const std::function<void(double)>& progress);

    // Jobs whose file replaced its target.
    int GetWrittenCount() const { return written; }

private:
    // Converts one rendered block to the export rate and writes it; false when the
    // writer fails.
    bool ConvertBlockSampleRate(const juce::AudioBuffer<float>& block, juce::AudioFormatWriter& writer);
    void RouteFor(const Job& job);

    AudioController& controller;
    HostAudioPlayHead& playHead;
    const Settings settings;
    double renderRate = 48000.0;
    nwsinger2::NWResampler resamplers[2];
    int written = 0;
};

}  // namespace cantelo
