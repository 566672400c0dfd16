#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace nwsynthesisdata {
class NWSynthesisDataManager;
}

namespace cantelo {

class AudioController;

// The controller's tracks as the score exports write them. Message thread only.
namespace TrackExports {

// One sequence per song track, in track order.
void WriteMidiSequences(AudioController& controller, juce::OwnedArray<juce::MidiMessageSequence>& sequences);
// One entry per track in track order; audio paths relative to baseFolder.
void WriteSynthesisData(AudioController& controller, nwsynthesisdata::NWSynthesisDataManager& data,
                        const juce::File& baseFolder);

}  // namespace TrackExports

}  // namespace cantelo
