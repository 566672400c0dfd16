#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The MD5 digest of a file's bytes as 32 lowercase hexadecimal digits; empty for a file
// that cannot be read, which so matches no digest.
juce::String FileDigest(const juce::File& file);

}  // namespace cantelo
