#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

namespace SongTrackTesting {

// A catalogue that lists the given voices (VoiceInformation trees), one speaker per
// character name, under the tests' voices folder; a voice is installed when its file
// is there.
VoiceCatalogue CatalogueOf(const std::vector<juce::ValueTree>& voices);

}  // namespace SongTrackTesting

}  // namespace cantelo
