#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

#include "app/instrument/tests/MusicalPlayHead.h"
#include "app/singer/Singer.h"

namespace cantelo {

// A small VST3 host for the instrument's tests: it scans the built bundle, creates
// instances through JUCE's VST3 hosting and moves their play head by hand.
namespace InstrumentHosting {

constexpr double kRate = 48000.0;

// The bundle the host loads from now on: the built one unless a test installed a copy.
void UseBundle(const juce::String& path);
// The bundle's plug-in descriptions (an empty list when it cannot be loaded).
std::vector<juce::PluginDescription> ScanBundle();

// One instance of the instrument in the host, offline (each block rendered whole).
struct HostedInstrument {
    HostedInstrument(int channels, int blockSize);
    // One block at the play head with the MIDI events; the buffer has the instance's
    // output channels.
    juce::AudioBuffer<float> Play(juce::int64 position, int numSamples, bool playing = true,
                                  juce::MidiBuffer midi = {});
    // The instrument's own state bytes, as the host passes them through its project.
    juce::MemoryBlock State();
    void SetState(const juce::MemoryBlock& state);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    MusicalPlayHead head{kRate};
    int channels = 2;
};

// The tiny voice's song as its own track renders it (the voice installed and listed
// in the saved catalogue the instrument reads), and its state as a host stores it.
struct ReferenceSong {
    ReferenceSong();
    // The whole song, scaled and clamped as a processor plays it.
    std::vector<float> Render();
    juce::MemoryBlock State();

    std::unique_ptr<Singer> track;
    bool loaded = false;
};

}  // namespace InstrumentHosting

}  // namespace cantelo
