#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// The instrument's state as hosts and state files hold it: a JUCE binary value-tree
// stream of a StateInformation tree, with the version that wrote it.
inline constexpr const char* kInstrumentStateVersion = "1.19.2.0";

// Read without trusting the bytes: an invalid tree when they are damaged or hold
// another kind of tree. Bytes after the tree (a host's own) are left alone.
juce::ValueTree ReadInstrumentState(const void* data, size_t size);

// The version a newer release wrote the state with; empty when this one can read it
// as it is.
juce::String NewerStateVersion(const juce::ValueTree& state);

// The warning shown before a newer version's state is applied, naming that version.
juce::String NewerVersionWarningText(const juce::String& version);

}  // namespace cantelo
