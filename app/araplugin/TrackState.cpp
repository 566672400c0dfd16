/*
 * Reads a track state's tree through ReadInstrumentState and picks its tempo setting.
 */
#include "app/araplugin/TrackState.h"

#include "app/pluginbase/InstrumentState.h"

namespace cantelo {

namespace TrackState {

juce::ValueTree Read(const void* data, size_t size) {
    return ReadInstrumentState(data, size);
}

bool FollowsHostTempo(const juce::ValueTree& state, bool current) {
    // Only children count as content, so a tree with properties alone keeps the current setting.
    if (state.getNumChildren() == 0) return current;
    return static_cast<bool>(state.getProperty("TempoSync", false));
}

}  // namespace TrackState

}  // namespace cantelo
