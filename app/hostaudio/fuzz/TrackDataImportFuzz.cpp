#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/common/fuzz/NonFiniteNumbers.h"
#include "app/hostaudio/TrackDataFile.h"

namespace cantelo {

// Any bytes as a stored song track being imported: the tree and the saving
// program's version, never read past the bytes; the same again for the tree with
// every number not finite, written out and imported anew.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TrackDataFile file = ReadTrackDataFile(data, size);
    if (file.tree.isValid()) (void)file.tree.getNumChildren();
    (void)file.newerVersion.length();
    if (!file.tree.isValid()) return 0;
    CheckWithNonFiniteNumbers(file.tree, [](const juce::ValueTree& tree) {
        juce::MemoryOutputStream bytes;
        tree.writeToStream(bytes);
        const TrackDataFile again = ReadTrackDataFile(bytes.getData(), bytes.getDataSize());
        if (!again.tree.isValid()) __builtin_trap();
        (void)again.newerVersion.length();
    });
    return 0;
}

}  // namespace cantelo
