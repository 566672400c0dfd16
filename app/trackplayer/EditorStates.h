#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// The song editor's window states a track's saved data carries beside its song.
// Every old one in state goes; the loaded ones (the first of each kind) follow in the
// order they were saved in, so that saving again writes the same bytes.
void ReplaceEditorStates(juce::ValueTree& state, const juce::ValueTree& loaded);

}  // namespace cantelo
