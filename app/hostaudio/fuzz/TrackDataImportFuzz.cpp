#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/hostaudio/TrackDataFile.h"

// Any bytes as a stored song track being imported: the tree and the saving
// program's version, never read past the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TrackDataFile file = ReadTrackDataFile(data, size);
    if (file.tree.isValid()) (void)file.tree.getNumChildren();
    (void)file.newerVersion.length();
    return 0;
}
