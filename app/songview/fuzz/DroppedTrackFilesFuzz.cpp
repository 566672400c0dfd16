#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/songview/DroppedScoreFiles.h"

namespace cantelo {

// Any bytes as a stored track or a mobile project dropped on the song editor: what
// comes out is a song track's tree or nothing, and it survives being written and read
// back as a stored track.
namespace {

// The round trip is compared by its bytes: JUCE's own comparison of two empty binary
// properties hands null pointers to memcmp, which the sanitizers stop at.
bool SameBytes(const juce::MemoryOutputStream& a, const juce::MemoryOutputStream& b) {
    return a.getDataSize() == b.getDataSize() &&
           (a.getDataSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0);
}

void CheckSongTrack(const juce::ValueTree& tree) {
    if (!tree.isValid()) return;
    if (!tree.hasType("StateInformation")) __builtin_trap();
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    const juce::ValueTree again = DroppedScoreFiles::ReadTrackData(out.getData(), out.getDataSize());
    if (!again.isValid()) __builtin_trap();
    juce::MemoryOutputStream outAgain;
    again.writeToStream(outAgain);
    if (!SameBytes(out, outAgain)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckSongTrack(DroppedScoreFiles::ReadTrackData(data, size));
    CheckSongTrack(DroppedScoreFiles::ReadMobileProject(data, size));
    return 0;
}

}  // namespace cantelo
