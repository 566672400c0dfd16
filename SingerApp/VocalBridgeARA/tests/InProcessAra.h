#pragma once

#include <deque>
#include <juce_audio_processors/juce_audio_processors.h>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"

namespace cantelo {

// The plug-in's own classes in the test program, for the tests' ARA host.
namespace AraHosting {

// The plug-in's ARA factory, initialised for this process.
juce::ARAFactoryWrapper InProcessFactory();

// A new processor of this process bound to the document as playback and editor renderer
// of the sequence's playback region, prepared for offline blocks at the play head given;
// null when it could not be bound.
VocalBridgeARAAudioProcessor* BindInProcess(AraDocument& document, int sequence, int blockSize, juce::AudioPlayHead& head,
                                            bool editorView = false);

// The state of a song of the given number of notes on a stand-in voice (the stand-in
// engine gives each of its phonemes 0.1 s).
juce::MemoryBlock StandInSongState(const juce::ValueTree& voice, int notes);

}  // namespace AraHosting

}  // namespace cantelo
