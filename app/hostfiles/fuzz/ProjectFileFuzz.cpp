#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/hostfiles/ProjectFile.h"

namespace cantelo {

// Any bytes as a project file: the tree is read or refused, and what the program reads
// of an accepted one before the engine sees it (the saving version, the track view's
// zoom and scroll) is read as the program reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ValueTreeReadResult read = ProjectFile::ReadBytes(data, size);
    if (!read.Succeeded()) return 0;
    if (!read.tree.hasType(ProjectFile::kRootType)) __builtin_trap();
    if (read.tree.hasProperty(ProjectFile::kVersionProperty))
        (void)ProjectFile::IsSavedByNewerVersion(ProjectFile::SavedVersionOf(read.tree));
    const juce::ValueTree status = read.tree.getChildWithName("GUIStatus");
    for (int i = 0; i < status.getNumProperties(); ++i) (void)static_cast<double>(status[status.getPropertyName(i)]);
    for (const auto& child : status)
        for (int i = 0; i < child.getNumProperties(); ++i) (void)static_cast<double>(child[child.getPropertyName(i)]);
    return 0;
}

}  // namespace cantelo
