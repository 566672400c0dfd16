#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/common/MobileProjectFile.h"

namespace cantelo {

// Any bytes as a mobile project: the tree, and its audio's base-64 text decoded
// only within the count the text carries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::ValueTree tree = MobileProject::Read(data, size);
    if (!tree.isValid()) return 0;
    const juce::var text = tree.getChildWithName(MobileProject::kAudio)[MobileProject::kAudioData];
    juce::MemoryBlock audio;
    if (text.isString() && MobileProject::DecodeAudioText(text.toString(), audio)) (void)audio.getSize();
    return 0;
}

}  // namespace cantelo
