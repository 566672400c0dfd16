#pragma once

#include <juce_core/juce_core.h>

// The MD5 digest of a file's bytes as 32 lowercase hexadecimal digits; a file that
// cannot be read digests as sixteen zero bytes.
juce::String FileDigest(const juce::File& file);
