#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

// The voice a stored track names (else the one the user selected last) as the
// catalogue knows it, else the catalogue's first installed voice; invalid when none is
// installed. replaced: a voice was named that the catalogue does not hold.
juce::ValueTree ChooseStoredVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& stored, bool& replaced);

// The same for a track loaded from a file, where a voice the catalogue holds but does
// not find installed also gives way to the first installed one (replaced).
juce::ValueTree ChooseInstalledStoredVoice(const VoiceCatalogue& catalogue, const juce::ValueTree& stored,
                                           bool& replaced);

}  // namespace cantelo
