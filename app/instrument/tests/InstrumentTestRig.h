#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

#include "app/instrument/SingerPluginProcessor.h"
#include "app/instrument/tests/MusicalPlayHead.h"
#include "app/songtrack/tests/FakeSingerEngine.h"

namespace cantelo {

namespace InstrumentTesting {

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

struct CommandLog : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override { ids.push_back(id); }
    bool Holds(ProcessorCommandIDs::CommandID id) const;
    std::vector<ProcessorCommandIDs::CommandID> ids;
};

// An instrument on the stand-in engine whose catalogue lists the stand-in voice
// "Instrument", prepared at 48 kHz (the first prepare applies the empty state, so the
// installed voice is loaded), with a song of two notes the user wrote or none.
struct InstrumentRig {
    explicit InstrumentRig(int channels = 2, bool withSong = true);
    ~InstrumentRig();

    // One block at the play head; the commands the audio thread queued are delivered.
    juce::AudioBuffer<float> Block(juce::int64 position, bool playing = true, double bpm = 120.0);
    juce::AudioBuffer<float> BlockWithoutHead();
    static float Expected(juce::int64 sample);

    std::unique_ptr<SingerPluginProcessor> processor;
    FakeSingerEngine* engine = nullptr;
    MusicalPlayHead head{kRate};
    CommandLog log;
    int channels = 2;
};

}  // namespace InstrumentTesting

}  // namespace cantelo
