#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/araplugin/TrackArchive.h"
#include "app/araplugin/TrackState.h"

namespace cantelo {

// Any bytes as the document archive a host hands back: the first byte says how many
// renderers the document has, the rest is the archive, read as the plug-in reads it,
// each record then read as a track state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    juce::MemoryInputStream in(data + 1, size - 1, false);
    TrackArchive::ReadOptions options;
    options.targets = data[0] % 9;
    TrackArchive::Read(in, options, [](int, const juce::MemoryBlock& record) {
        const juce::ValueTree state = TrackState::Read(record.getData(), record.getSize());
        TrackState::FollowsHostTempo(state, true);
    });
    return 0;
}

}  // namespace cantelo
