#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

namespace MobileProject {

// Decodes FLAC bytes into a new FLAC file; false, leaving no file, when they are not
// FLAC or the target exists already.
bool WriteFlacFile(const juce::File& target, const juce::MemoryBlock& flacBytes);

}  // namespace MobileProject

}  // namespace cantelo
