#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// A stored song track (".nwsprj": the track's state as JUCE's binary value-tree
// stream), read without trusting its bytes.
struct TrackDataFile {
    // Invalid when the bytes are not a value tree.
    juce::ValueTree tree;
    // The saving program's version when it is newer than this one reads fully, else empty.
    juce::String newerVersion;
};

TrackDataFile ReadTrackDataFile(const void* data, size_t size);

}  // namespace cantelo
