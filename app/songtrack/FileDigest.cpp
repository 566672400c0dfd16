/*
 * Hashes a file's contents from a stream; a failed open gives an empty string.
 */
#include "app/songtrack/FileDigest.h"

#include <juce_cryptography/juce_cryptography.h>

namespace cantelo {

juce::String FileDigest(const juce::File& file) {
    juce::FileInputStream stream(file);
    if (!stream.openedOk()) return {};
    return juce::MD5(stream).toHexString();
}

}  // namespace cantelo
