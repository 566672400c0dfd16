#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace cantelo {

// The tempo map of an ARA host's musical context as the song's tempo marks (tick and BPM
// events of the tempo track); none when the context is null or the host offers no tempo
// entries for it.
std::vector<juce::ValueTree> ReadMusicalContextTempoMarks(juce::ARAMusicalContext* context);

}  // namespace cantelo
