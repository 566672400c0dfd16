#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Makes the folder and any missing parents. Other programs may be making the same
// folders at the same moment: finding one already made is success, unlike
// juce::File::createDirectory, which fails when another program's mkdir lands first.
bool MakeSharedFolder(const juce::File& folder);

}  // namespace cantelo
