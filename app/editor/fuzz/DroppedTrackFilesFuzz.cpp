#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/editor/DroppedScoreFiles.h"

// Any bytes as a stored track or a mobile project dropped on the song editor: what
// comes out is a song track's tree or nothing, and it survives being written and read
// back as a stored track.
namespace {

void CheckSongTrack(const juce::ValueTree& tree) {
    if (!tree.isValid()) return;
    if (!tree.hasType("StateInformation")) __builtin_trap();
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    const juce::ValueTree again = DroppedScoreFiles::ReadTrackData(out.getData(), out.getDataSize());
    if (!again.isEquivalentTo(tree)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckSongTrack(DroppedScoreFiles::ReadTrackData(data, size));
    CheckSongTrack(DroppedScoreFiles::ReadMobileProject(data, size));
    return 0;
}
