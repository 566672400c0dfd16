// A program that saves a large project over and over until it is killed: each save
// holds its generation number and a block of bytes derived from it, so a reader can
// tell a whole project from a torn one. Arguments: the project file.
#include <juce_core/juce_core.h>

#include "app/host/ProjectFile.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const juce::File target(juce::String::fromUTF8(argv[1]));
    constexpr size_t kBlockBytes = 8 * 1024 * 1024;
    juce::MemoryBlock block(kBlockBytes);
    for (int generation = 1;; ++generation) {
        block.fillWith(static_cast<juce::uint8>(generation));
        juce::ValueTree root(ProjectFile::kRootType);
        root.setProperty("Generation", generation, nullptr);
        root.setProperty("Block", block, nullptr);
        if (!ProjectFile::WriteTreeAtomically(target, root)) return 2;
    }
}
