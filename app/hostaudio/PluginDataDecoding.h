#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// A song track's stored bytes as a project holds them: JUCE's binary value-tree
// stream, or that stream inside the plug-in preset layout ("VST3", the chunk list's
// offset as a little-endian 64-bit value at byte 40, the stream from byte 48 up to
// that offset). Read without trusting the bytes: an invalid tree when they are damaged.
juce::ValueTree DecodePluginData(const void* data, size_t size);

}  // namespace cantelo
