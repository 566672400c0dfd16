#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// A song track's state as the archive, the host's plug-in state and track files carry
// it: the binary value-tree stream of a StateInformation tree.
namespace TrackState {

// The tree the bytes hold, read without trusting them; an invalid tree when they are
// damaged or hold another kind of tree (applied then like an empty state).
juce::ValueTree Read(const void* data, size_t size);

// Whether a loaded state follows the host tempo: its TempoSync (false when absent) when
// it holds anything, else the current setting.
bool FollowsHostTempo(const juce::ValueTree& state, bool current);

}  // namespace TrackState

}  // namespace cantelo
