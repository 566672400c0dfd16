#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/common/ValueTreeBinaryReader.h"
#include "app/hostaudio/PluginDataDecoding.h"

namespace cantelo {

// Any bytes as a project tree, each song track's stored bytes decoded as a load
// decodes them: plain or in the preset layout, never read past their block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as stored track data themselves, and as a whole project tree.
    DecodePluginData(data, size);
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded()) return 0;
    const juce::ValueTree tracks = read.tree.getChildWithName("Tracks");
    for (const auto& track : tracks) {
        const juce::var stored = track["PluginData"];
        if (const auto* block = stored.getBinaryData()) {
            const juce::ValueTree state = DecodePluginData(block->getData(), block->getSize());
            if (state.isValid()) (void)state.getNumChildren();
        }
    }
    return 0;
}

}  // namespace cantelo
